/*
 * ids.h - identifiers shared by the resource script and the program.
 *
 * Plain #defines only: the resource compiler's preprocessor reads this file
 * too, and it understands nothing but #define, #ifndef/#endif and comments.
 */
#ifndef TELVANE_IDS_H
#define TELVANE_IDS_H

/* Commands (low word of mp1 in WM_COMMAND). */
#define CMD_QUIT 30
#define CMD_SHAREWARE 40
#define CMD_OTHER_PROGRAMS 41
#define CMD_HELP_TEXT 42
#define CMD_INFO 43
#define CMD_ABOUT 44
#define CMD_DISCLAIMER 45
#define CMD_PREV_EPISODE 46
#define CMD_NEXT_EPISODE 47
#define CMD_PREV_SEASON 48
#define CMD_NEXT_SEASON 49

/* One command per episode, in catalogue order; 1001 means "none yet". */
#define CMD_EPISODE_FIRST 1002
#define CMD_EPISODE_LAST 1177

/* Resources. ID_MAIN names the frame menu, accelerator and help table. */
#define ID_MAIN 255
#define ID_CONTEXT_MENU 99
#define DLG_OTHER_PROGRAMS 50
#define DLG_ABOUT 51
#define DLG_EPISODE 1500
#define ID_HELP_SUBTABLE 128

/* Window identifier of every message box. */
#define ID_NOTICE_BOX 75

/* Toolbar bitmaps, left to right. */
#define BMP_QUIT 101
#define BMP_HELP_TEXT 102
#define BMP_DISCLAIMER 103
#define BMP_INFO 104
#define BMP_ABOUT 105
#define BMP_SHAREWARE 106
#define BMP_OTHER_PROGRAMS 107
#define BMP_PREV_EPISODE 108
#define BMP_NEXT_EPISODE 109
#define BMP_NEXT_SEASON 110
#define BMP_PREV_SEASON 111

/* Icons (pointer resources). ICON_MAKER_ALT is carried but shown nowhere. */
#define ICON_PRODUCT 255
#define ICON_GUIDES 256
#define ICON_MAKER_ALT 257
#define ICON_MAKER 258
#define ICON_OTHER_PRODUCT 259

/* Value fields of the episode dialog, in data-file line order. */
#define ID_FIELD_NUMBER 105
#define ID_FIELD_TITLE 106
#define ID_FIELD_AIRDATE 107
#define ID_FIELD_WRITER 113
#define ID_FIELD_DIRECTOR 112
#define ID_FIELD_CAST 119
#define ID_FIELD_STARDATE 129
#define ID_FIELD_SUMMARY1 131
#define ID_FIELD_SUMMARY2 132
#define ID_FIELD_SUMMARY3 111
#define ID_FIELD_SUMMARY4 376

/* Help panels. */
#define PANEL_QUIT 30
#define PANEL_EXTENDED_HELP 192
#define PANEL_KEYS_HELP 256

/* Tooltip window and its polling timer. */
#define ID_TOOLTIP 11
#define ID_TOOLTIP_TIMER 1

/* Menu items that deliver no command. */
#define ID_MENU_EXIT 1
#define ID_MENU_HELP 2
#define ID_MENU_EPISODES 90
#define ID_MENU_SEASON1 5101
#define ID_MENU_SEASON2 5102
#define ID_MENU_SEASON3 5103
#define ID_MENU_SEASON4 5104
#define ID_MENU_SEASON5 5105
#define ID_MENU_SEASON6 5106
#define ID_MENU_SEASON7 5107
#define ID_SEPARATOR 65535

#endif /* TELVANE_IDS_H */
