/*
 * pm.h - public interface of the Presentation Manager stand-in.
 *
 * Application code includes only this header and talks to the window
 * system through these types, constants and Win* functions.  Everything is
 * plain C-compatible so that window and dialog procedures read like classic
 * PM code.
 *
 * Integer model: ULONG and LONG are `unsigned long` / `long`, which are
 * pointer-sized on the LP64 hosts we run on.  That keeps the old guarantee
 * that a window word (QWL_USER) can hold a procedure or data pointer.
 * Values that resources and messages carry as 16 bits stay USHORT/SHORT.
 */
#ifndef PM_PM_H
#define PM_PM_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ------------------------------------------------------------------ */
/* Basic types                                                         */
/* ------------------------------------------------------------------ */
typedef unsigned long ULONG;
typedef long LONG;
typedef unsigned short USHORT;
typedef short SHORT;
typedef unsigned char UCHAR;
typedef unsigned char BYTE;
typedef char CHAR;
typedef unsigned long BOOL;
typedef void VOID;
typedef void *PVOID;
typedef char *PSZ;
typedef const char *PCSZ;
typedef char *PCH;
typedef ULONG *PULONG;
typedef LONG *PLONG;
typedef USHORT *PUSHORT;
typedef BYTE *PBYTE;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#define NULLHANDLE ((LHANDLE)0)

typedef unsigned long LHANDLE;
typedef LHANDLE HAB;
typedef LHANDLE HMQ;
typedef LHANDLE HWND;
typedef LHANDLE HPS;
typedef LHANDLE HMODULE;
typedef LHANDLE HPOINTER;
typedef LHANDLE HBITMAP;
typedef LHANDLE HACCEL;
typedef LHANDLE HHOOK;
typedef HWND *PHWND;

typedef void *MPARAM;
typedef void *MRESULT;
typedef MPARAM *PMPARAM;

#define EXPENTRY
#define APIENTRY

typedef MRESULT(EXPENTRY *PFNWP)(HWND, ULONG, MPARAM, MPARAM);
/* Generic procedure pointer (hooks); cast to the hook's own type. */
typedef void(APIENTRY *PFN)(void);

typedef struct _POINTL {
    LONG x;
    LONG y;
} POINTL, *PPOINTL;

/* Rectangles are inclusive at xLeft/yBottom and exclusive at xRight/yTop. */
typedef struct _RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
} RECTL, *PRECTL;

typedef struct _SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
} SWP, *PSWP;

typedef struct _QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
} QMSG, *PQMSG;

/* ------------------------------------------------------------------ */
/* Message parameter packing                                           */
/* ------------------------------------------------------------------ */
#define MPVOID ((MPARAM)0)
#define MPFROMP(p) ((MPARAM)(p))
#define MPFROMHWND(h) ((MPARAM)(uintptr_t)(h))
#define MPFROMCHAR(c) ((MPARAM)(uintptr_t)(USHORT)(c))
#define MPFROMSHORT(s) ((MPARAM)(uintptr_t)(USHORT)(s))
#define MPFROM2SHORT(s1, s2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s1)) | (((ULONG)(USHORT)(s2)) << 16)))
#define MPFROMSH2CH(s, c1, c2) \
    ((MPARAM)(uintptr_t)(((ULONG)(USHORT)(s)) | ((ULONG)(UCHAR)(c1) << 16) | ((ULONG)(UCHAR)(c2) << 24)))
#define MPFROMLONG(l) ((MPARAM)(uintptr_t)(ULONG)(l))

#define PVOIDFROMMP(mp) ((PVOID)(mp))
#define HWNDFROMMP(mp) ((HWND)(uintptr_t)(mp))
#define CHAR1FROMMP(mp) ((UCHAR)((uintptr_t)(mp)))
#define CHAR2FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 8))
#define CHAR3FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 16))
#define CHAR4FROMMP(mp) ((UCHAR)((uintptr_t)(mp) >> 24))
#define SHORT1FROMMP(mp) ((USHORT)((uintptr_t)(mp)))
#define SHORT2FROMMP(mp) ((USHORT)((uintptr_t)(mp) >> 16))
#define LONGFROMMP(mp) ((ULONG)(uintptr_t)(mp))

#define MRFROMP(p) ((MRESULT)(p))
#define MRFROMSHORT(s) ((MRESULT)(uintptr_t)(USHORT)(s))
#define MRFROM2SHORT(s1, s2) ((MRESULT)MPFROM2SHORT(s1, s2))
#define MRFROMLONG(l) ((MRESULT)(uintptr_t)(ULONG)(l))
#define LONGFROMMR(mr) ((ULONG)(uintptr_t)(mr))
#define SHORT1FROMMR(mr) ((USHORT)((uintptr_t)(mr)))
#define SHORT2FROMMR(mr) ((USHORT)((uintptr_t)(mr) >> 16))
#define PVOIDFROMMR(mr) ((PVOID)(mr))

#define MAKEULONG(l, h) ((ULONG)(((USHORT)(l)) | ((ULONG)((USHORT)(h))) << 16))
#define MAKELONG(l, h) ((LONG)MAKEULONG(l, h))
#define MAKEUSHORT(l, h) ((USHORT)(((UCHAR)(l)) | ((USHORT)((UCHAR)(h))) << 8))
#define LOUSHORT(l) ((USHORT)((ULONG)(l)))
#define HIUSHORT(l) ((USHORT)(((ULONG)(l) >> 16) & 0xffff))

/* ------------------------------------------------------------------ */
/* Special window handles and window queries                           */
/* ------------------------------------------------------------------ */
#define HWND_DESKTOP ((HWND)1)
#define HWND_OBJECT ((HWND)2)
#define HWND_TOP ((HWND)3)
#define HWND_BOTTOM ((HWND)4)

#define QW_NEXT 0
#define QW_PREV 1
#define QW_TOP 2
#define QW_BOTTOM 3
#define QW_OWNER 4
#define QW_PARENT 5
#define QW_NEXTTOP 6
#define QW_PREVTOP 7
#define QW_FRAMEOWNER 8

#define QWL_USER 0
#define QWS_ID (-1)
#define QWL_STYLE (-2)
#define QWP_PFNWP (-3)

/* ------------------------------------------------------------------ */
/* Window styles                                                       */
/* ------------------------------------------------------------------ */
#define WS_VISIBLE 0x80000000UL
#define WS_DISABLED 0x40000000UL
#define WS_CLIPCHILDREN 0x20000000UL
#define WS_CLIPSIBLINGS 0x10000000UL
#define WS_PARENTCLIP 0x08000000UL
#define WS_SAVEBITS 0x04000000UL
#define WS_SYNCPAINT 0x02000000UL
#define WS_MINIMIZED 0x01000000UL
#define WS_MAXIMIZED 0x00800000UL
#define WS_ANIMATE 0x00400000UL
#define WS_TABSTOP 0x00020000UL
#define WS_GROUP 0x00010000UL

#define CS_MOVENOTIFY 0x00000001UL
#define CS_SIZEREDRAW 0x00000004UL
#define CS_HITTEST 0x00000008UL
#define CS_PUBLIC 0x00000010UL
#define CS_FRAME 0x00000020UL
#define CS_CLIPCHILDREN 0x20000000UL
#define CS_CLIPSIBLINGS 0x10000000UL
#define CS_PARENTCLIP 0x08000000UL
#define CS_SAVEBITS 0x04000000UL
#define CS_SYNCPAINT 0x02000000UL

/* Predefined window classes, encoded as small integers in a pointer. */
#define WC_FRAME ((PCSZ)0xffff0001UL)
#define WC_COMBOBOX ((PCSZ)0xffff0002UL)
#define WC_BUTTON ((PCSZ)0xffff0003UL)
#define WC_MENU ((PCSZ)0xffff0004UL)
#define WC_STATIC ((PCSZ)0xffff0005UL)
#define WC_ENTRYFIELD ((PCSZ)0xffff0006UL)
#define WC_LISTBOX ((PCSZ)0xffff0007UL)
#define WC_SCROLLBAR ((PCSZ)0xffff0008UL)
#define WC_TITLEBAR ((PCSZ)0xffff0009UL)

/* Frame creation flags */
#define FCF_TITLEBAR 0x00000001UL
#define FCF_SYSMENU 0x00000002UL
#define FCF_MENU 0x00000004UL
#define FCF_SIZEBORDER 0x00000008UL
#define FCF_MINBUTTON 0x00000010UL
#define FCF_MAXBUTTON 0x00000020UL
#define FCF_MINMAX 0x00000030UL
#define FCF_VERTSCROLL 0x00000040UL
#define FCF_HORZSCROLL 0x00000080UL
#define FCF_DLGBORDER 0x00000100UL
#define FCF_BORDER 0x00000200UL
#define FCF_SHELLPOSITION 0x00000400UL
#define FCF_TASKLIST 0x00000800UL
#define FCF_NOBYTEALIGN 0x00001000UL
#define FCF_NOMOVEWITHOWNER 0x00002000UL
#define FCF_ICON 0x00004000UL
#define FCF_ACCELTABLE 0x00008000UL
#define FCF_SYSMODAL 0x00010000UL
#define FCF_STANDARD 0x0000CC3FUL

/* Frame styles */
#define FS_ICON 0x00000001UL
#define FS_ACCELTABLE 0x00000002UL
#define FS_SHELLPOSITION 0x00000004UL
#define FS_TASKLIST 0x00000008UL
#define FS_NOBYTEALIGN 0x00000010UL
#define FS_NOMOVEWITHOWNER 0x00000020UL
#define FS_SYSMODAL 0x00000040UL
#define FS_DLGBORDER 0x00000080UL
#define FS_BORDER 0x00000100UL
#define FS_SCREENALIGN 0x00000200UL
#define FS_MOUSEALIGN 0x00000400UL
#define FS_SIZEBORDER 0x00000800UL

/* Frame control identifiers */
#define FID_SYSMENU 0x8002
#define FID_TITLEBAR 0x8003
#define FID_MINMAX 0x8004
#define FID_MENU 0x8005
#define FID_VERTSCROLL 0x8006
#define FID_HORZSCROLL 0x8007
#define FID_CLIENT 0x8008

/* ------------------------------------------------------------------ */
/* Messages                                                            */
/* ------------------------------------------------------------------ */
#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_ENABLE 0x0004
#define WM_SHOW 0x0005
#define WM_MOVE 0x0006
#define WM_SIZE 0x0007
#define WM_ADJUSTWINDOWPOS 0x0008
#define WM_SETWINDOWPARAMS 0x000A
#define WM_QUERYWINDOWPARAMS 0x000B
#define WM_HITTEST 0x000C
#define WM_ACTIVATE 0x000D
#define WM_SETFOCUS 0x000F
#define WM_SETSELECTION 0x0010
#define WM_COMMAND 0x0020
#define WM_SYSCOMMAND 0x0021
#define WM_HELP 0x0022
#define WM_PAINT 0x0023
#define WM_TIMER 0x0024
#define WM_CLOSE 0x0029
#define WM_QUIT 0x002A
#define WM_SYSCOLORCHANGE 0x002B
#define WM_CONTROL 0x0030
#define WM_INITMENU 0x0031
#define WM_MENUSELECT 0x0034
#define WM_MENUEND 0x0035
#define WM_DRAWITEM 0x0036
#define WM_INITDLG 0x003B
#define WM_FORMATFRAME 0x0041
#define WM_QUERYFRAMECTLCOUNT 0x0042
#define WM_UPDATEFRAME 0x0043
#define WM_MINMAXFRAME 0x0046
#define WM_TRANSLATEACCEL 0x0047
#define WM_TRACKFRAME 0x0048
#define WM_ERASEBACKGROUND 0x004F
#define WM_WINDOWPOSCHANGED 0x0055
#define WM_PRESPARAMCHANGED 0x005E
#define WM_MOUSEMOVE 0x0070
#define WM_BUTTON1DOWN 0x0071
#define WM_BUTTON1UP 0x0072
#define WM_BUTTON1DBLCLK 0x0073
#define WM_BUTTON2DOWN 0x0074
#define WM_BUTTON2UP 0x0075
#define WM_BUTTON2DBLCLK 0x0076
#define WM_BUTTON3DOWN 0x0077
#define WM_BUTTON3UP 0x0078
#define WM_BUTTON3DBLCLK 0x0079
#define WM_CHAR 0x007A
#define WM_VSCROLL 0x0032
#define WM_HSCROLL 0x0033
#define WM_CONTEXTMENU 0x0424
#define WM_USER 0x1000

/* Messages of the help manager.  The help instance handle is a window:
 * HM_DISPLAY_HELP, HM_HELP_CONTENTS, HM_HELP_INDEX and HM_KEYS_HELP are sent
 * to it; it sends HM_QUERY_KEYS_HELP to the associated window's client, which
 * replies with its keys-help panel.  HM_DISPLAY_HELP: mp1 the panel number,
 * mp2 HM_RESOURCEID; the reply is 0 or an HMERR_ code. */
#define HM_DISPLAY_HELP 0x0222
#define HM_HELP_CONTENTS 0x0223
#define HM_HELP_INDEX 0x0224
#define HM_KEYS_HELP 0x0225
#define HM_QUERY_KEYS_HELP 0x0230
#define HM_RESOURCEID 0
#define HM_PANELNAME 1

/* HELPINIT.ulReturnCode and HM_ replies */
#define HMERR_NO_ERROR 0x0000
#define HMERR_INVALID_INIT 0x0101     /* no HELPINIT, or one too short */
#define HMERR_HELPTABLE_NOT_FOUND 0x0102
#define HMERR_OPEN_LIB_FILE 0x0103    /* the help library was not found */
#define HMERR_BAD_LIB_FILE 0x0104     /* the help library is damaged */
#define HMERR_PANEL_NOT_FOUND 0x0105
#define HMERR_NOT_SUPPORTED 0x0106

/* Menu messages */
#define MM_INSERTITEM 0x0180
#define MM_DELETEITEM 0x0181
#define MM_QUERYITEM 0x0182
#define MM_SETITEM 0x0183
#define MM_QUERYITEMCOUNT 0x0184
#define MM_STARTMENUMODE 0x0185
#define MM_ENDMENUMODE 0x0186
#define MM_REMOVEITEM 0x0188
#define MM_SELECTITEM 0x0189
#define MM_QUERYSELITEMID 0x018A
#define MM_QUERYITEMTEXT 0x018B
#define MM_QUERYITEMTEXTLENGTH 0x018C
#define MM_SETITEMTEXT 0x018E
#define MM_ITEMPOSITIONFROMID 0x018F
#define MM_ITEMIDFROMPOSITION 0x0190
#define MM_QUERYITEMATTR 0x0191
#define MM_SETITEMATTR 0x0192
#define MM_ISITEMVALID 0x0193
#define MM_QUERYITEMRECT 0x0194

#define MIT_END (-1)
#define MIT_NONE (-1)
#define MIT_ERROR (-1)
#define MIT_FIRST (-2)
#define MIT_LAST (-3)
#define MID_NONE MIT_NONE
#define MID_ERROR (-1)

/* Menu window styles */
#define MS_ACTIONBAR 0x00000001UL
#define MS_TITLEBUTTON 0x00000002UL
#define MS_VERTICALFLIP 0x00000004UL

/* Menu item styles and attributes */
#define MIS_TEXT 0x0001
#define MIS_BITMAP 0x0002
#define MIS_SEPARATOR 0x0004
#define MIS_OWNERDRAW 0x0008
#define MIS_SUBMENU 0x0010
#define MIS_MULTMENU 0x0020
#define MIS_SYSCOMMAND 0x0040
#define MIS_HELP 0x0080
#define MIS_STATIC 0x0100
#define MIS_BUTTONSEPARATOR 0x0200
#define MIS_BREAK 0x0400
#define MIS_BREAKSEPARATOR 0x0800
#define MIS_GROUP 0x1000
#define MIS_SINGLE 0x2000

#define MIA_NODISMISS 0x0020
#define MIA_FRAMED 0x1000
#define MIA_CHECKED 0x2000
#define MIA_DISABLED 0x4000
#define MIA_HILITED 0x8000

typedef struct _MENUITEM {
    SHORT iPosition;
    USHORT afStyle;
    USHORT afAttribute;
    USHORT id;
    HWND hwndSubMenu;
    ULONG hItem;
} MENUITEM, *PMENUITEM;

/* Popup menu flags */
#define PU_POSITIONONITEM 0x0001
#define PU_HCONSTRAIN 0x0002
#define PU_VCONSTRAIN 0x0004
#define PU_NONE 0x0000
#define PU_MOUSEBUTTON1DOWN 0x0008
#define PU_MOUSEBUTTON2DOWN 0x0010
#define PU_MOUSEBUTTON3DOWN 0x0018
#define PU_SELECTITEM 0x0020
#define PU_MOUSEBUTTON1 0x0040
#define PU_MOUSEBUTTON2 0x0080
#define PU_MOUSEBUTTON3 0x0100
#define PU_KEYBOARD 0x0200

/* System commands (WM_SYSCOMMAND) */
#define SC_SIZE 0x8000
#define SC_MOVE 0x8001
#define SC_MINIMIZE 0x8002
#define SC_MAXIMIZE 0x8003
#define SC_CLOSE 0x8004
#define SC_NEXT 0x8005
#define SC_APPMENU 0x8006
#define SC_SYSMENU 0x8007
#define SC_RESTORE 0x8008

/* WM_TRACKFRAME: which edges follow the pointer (TF_MOVE: all of them) */
#define TF_LEFT 0x0001
#define TF_TOP 0x0002
#define TF_RIGHT 0x0004
#define TF_BOTTOM 0x0008
#define TF_MOVE 0x000F
#define TF_KEYBOARD 0x0100 /* tracking started from the keyboard */

/* Title bar */
#define TBM_SETHILITE 0x01E3
#define TBM_QUERYHILITE 0x01E4

/* Command sources (SHORT1FROMMP(mp2) of WM_COMMAND) */
#define CMDSRC_OTHER 0
#define CMDSRC_PUSHBUTTON 1
#define CMDSRC_MENU 2
#define CMDSRC_ACCELERATOR 3

/* ------------------------------------------------------------------ */
/* Keyboard                                                            */
/* ------------------------------------------------------------------ */
#define KC_NONE 0x0000
#define KC_CHAR 0x0001
#define KC_VIRTUALKEY 0x0002
#define KC_SCANCODE 0x0004
#define KC_SHIFT 0x0008
#define KC_CTRL 0x0010
#define KC_ALT 0x0020
#define KC_KEYUP 0x0040
#define KC_PREVDOWN 0x0080
#define KC_LONEKEY 0x0100
#define KC_TOGGLE 0x1000

#define VK_BUTTON1 0x01
#define VK_BUTTON2 0x02
#define VK_BUTTON3 0x03
#define VK_BREAK 0x04
#define VK_BACKSPACE 0x05
#define VK_TAB 0x06
#define VK_BACKTAB 0x07
#define VK_NEWLINE 0x08
#define VK_SHIFT 0x09
#define VK_CTRL 0x0A
#define VK_ALT 0x0B
#define VK_ALTGRAF 0x0C
#define VK_PAUSE 0x0D
#define VK_CAPSLOCK 0x0E
#define VK_ESC 0x0F
#define VK_SPACE 0x10
#define VK_PAGEUP 0x11
#define VK_PAGEDOWN 0x12
#define VK_END 0x13
#define VK_HOME 0x14
#define VK_LEFT 0x15
#define VK_UP 0x16
#define VK_RIGHT 0x17
#define VK_DOWN 0x18
#define VK_PRINTSCRN 0x19
#define VK_INSERT 0x1A
#define VK_DELETE 0x1B
#define VK_SCRLLOCK 0x1C
#define VK_NUMLOCK 0x1D
#define VK_ENTER 0x1E
#define VK_SYSRQ 0x1F
#define VK_F1 0x20
#define VK_F2 0x21
#define VK_F3 0x22
#define VK_F4 0x23
#define VK_F5 0x24
#define VK_F6 0x25
#define VK_F7 0x26
#define VK_F8 0x27
#define VK_F9 0x28
#define VK_F10 0x29
#define VK_F11 0x2A
#define VK_F12 0x2B
/* The keyboard's context-menu key (not on the oldest keyboards). */
#define VK_MENU 0x2C

/* Accelerator flags */
#define AF_CHAR 0x0001
#define AF_VIRTUALKEY 0x0002
#define AF_SCANCODE 0x0004
#define AF_SHIFT 0x0008
#define AF_CONTROL 0x0010
#define AF_ALT 0x0020
#define AF_LONEKEY 0x0040
#define AF_SYSCOMMAND 0x0100
#define AF_HELP 0x0200

/* ------------------------------------------------------------------ */
/* Window positioning                                                  */
/* ------------------------------------------------------------------ */
#define SWP_SIZE 0x0001
#define SWP_MOVE 0x0002
#define SWP_ZORDER 0x0004
#define SWP_SHOW 0x0008
#define SWP_HIDE 0x0010
#define SWP_NOREDRAW 0x0020
#define SWP_NOADJUST 0x0040
#define SWP_ACTIVATE 0x0080
#define SWP_DEACTIVATE 0x0100
#define SWP_MINIMIZE 0x0400
#define SWP_MAXIMIZE 0x0800
#define SWP_RESTORE 0x1000

/* WM_WINDOWPOSCHANGED: mp1 points to two SWP structures, the new state
 * first and the old one second, their fl naming what changed; mp2 holds
 * these AWP_ flags.  WinDefWindowProc turns it into WM_SIZE and WM_MOVE. */
#define AWP_MINIMIZED 0x00010000UL
#define AWP_MAXIMIZED 0x00020000UL
#define AWP_RESTORED 0x00040000UL
#define AWP_ACTIVATE 0x00080000UL
#define AWP_DEACTIVATE 0x00100000UL

/* ------------------------------------------------------------------ */
/* Colours and presentation parameters                                 */
/* ------------------------------------------------------------------ */
#define SYSCLR_SHADOWHILITEBGND (-50L)
#define SYSCLR_SHADOWHILITEFGND (-49L)
#define SYSCLR_SHADOWTEXT (-48L)
#define SYSCLR_ENTRYFIELD (-47L)
#define SYSCLR_MENUDISABLEDTEXT (-46L)
#define SYSCLR_MENUHILITE (-45L)
#define SYSCLR_MENUHILITEBGND (-44L)
#define SYSCLR_PAGEBACKGROUND (-43L)
#define SYSCLR_FIELDBACKGROUND (-42L)
#define SYSCLR_BUTTONLIGHT (-41L)
#define SYSCLR_BUTTONMIDDLE (-40L)
#define SYSCLR_BUTTONDARK (-39L)
#define SYSCLR_BUTTONDEFAULT (-38L)
#define SYSCLR_TITLEBOTTOM (-37L)
#define SYSCLR_SHADOW (-36L)
#define SYSCLR_ICONTEXT (-35L)
#define SYSCLR_DIALOGBACKGROUND (-34L)
#define SYSCLR_HILITEFOREGROUND (-33L)
#define SYSCLR_HILITEBACKGROUND (-32L)
#define SYSCLR_INACTIVETITLETEXTBGND (-31L)
#define SYSCLR_ACTIVETITLETEXTBGND (-30L)
#define SYSCLR_INACTIVETITLETEXT (-29L)
#define SYSCLR_ACTIVETITLETEXT (-28L)
#define SYSCLR_OUTPUTTEXT (-27L)
#define SYSCLR_WINDOWSTATICTEXT (-26L)
#define SYSCLR_SCROLLBAR (-25L)
#define SYSCLR_BACKGROUND (-24L)
#define SYSCLR_ACTIVETITLE (-23L)
#define SYSCLR_INACTIVETITLE (-22L)
#define SYSCLR_MENU (-21L)
#define SYSCLR_WINDOW (-20L)
#define SYSCLR_WINDOWFRAME (-19L)
#define SYSCLR_MENUTEXT (-18L)
#define SYSCLR_WINDOWTEXT (-17L)
#define SYSCLR_TITLETEXT (-16L)
#define SYSCLR_ACTIVEBORDER (-15L)
#define SYSCLR_INACTIVEBORDER (-14L)
#define SYSCLR_APPWORKSPACE (-13L)
#define SYSCLR_HELPBACKGROUND (-12L)
#define SYSCLR_HELPTEXT (-11L)
#define SYSCLR_HELPHILITE (-10L)

/* Colour indices for explicit RGB values: 0x00RRGGBB */
#define CLR_BLACK 0x000000L
#define CLR_WHITE 0xFFFFFFL

#define PP_FOREGROUNDCOLOR 1L
#define PP_BACKGROUNDCOLOR 3L
#define PP_HILITEFOREGROUNDCOLOR 5L
#define PP_HILITEBACKGROUNDCOLOR 7L
#define PP_BORDERCOLOR 13L
#define PP_FONTNAMESIZE 15L

/* ------------------------------------------------------------------ */
/* Controls                                                            */
/* ------------------------------------------------------------------ */
#define SS_TEXT 0x0001L
#define SS_GROUPBOX 0x0002L
#define SS_ICON 0x0003L
#define SS_BITMAP 0x0004L
#define SS_FGNDRECT 0x0005L
#define SS_HALFTONERECT 0x0006L
#define SS_BKGNDRECT 0x0007L
#define SS_FGNDFRAME 0x0008L
#define SS_HALFTONEFRAME 0x0009L
#define SS_BKGNDFRAME 0x000AL
#define SS_AUTOSIZE 0x0040L

#define DT_LEFT 0x0000
#define DT_QUERYEXTENT 0x0002
#define DT_UNDERSCORE 0x0010
#define DT_STRIKEOUT 0x0020
#define DT_CENTER 0x0100
#define DT_RIGHT 0x0200
#define DT_TOP 0x0000
#define DT_VCENTER 0x0400
#define DT_BOTTOM 0x0800
#define DT_HALFTONE 0x1000
#define DT_MNEMONIC 0x2000
#define DT_WORDBREAK 0x4000
#define DT_ERASERECT 0x8000

#define BS_PUSHBUTTON 0L
#define BS_CHECKBOX 1L
#define BS_AUTOCHECKBOX 2L
#define BS_RADIOBUTTON 3L
#define BS_AUTORADIOBUTTON 4L
#define BS_USERBUTTON 7L
#define BS_HELP 0x0100L
#define BS_SYSCOMMAND 0x0200L
#define BS_DEFAULT 0x0400L
#define BS_NOPOINTERFOCUS 0x0800L
#define BS_NOBORDER 0x1000L

/* Scroll bars: WM_VSCROLL/WM_HSCROLL go to the owner with mp1 the id and
 * mp2 MPFROM2SHORT(position, SB_ command). */
#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBM_SETSCROLLBAR 0x01A0 /* mp1 position, mp2 MPFROM2SHORT(first, last) */
#define SBM_SETPOS 0x01A1
#define SBM_QUERYPOS 0x01A2
#define SBM_QUERYRANGE 0x01A3   /* reply MRFROM2SHORT(first, last) */
#define SBM_SETTHUMBSIZE 0x01A6 /* mp1 MPFROM2SHORT(visible, total) */
#define SB_LINEUP 1
#define SB_LINEDOWN 2
#define SB_LINELEFT 1
#define SB_LINERIGHT 2
#define SB_PAGEUP 3
#define SB_PAGEDOWN 4
#define SB_PAGELEFT 3
#define SB_PAGERIGHT 4
#define SB_SLIDERTRACK 5
#define SB_SLIDERPOSITION 6
#define SB_ENDSCROLL 7

/* List boxes: WM_CONTROL goes to the owner with mp1 MPFROM2SHORT(id, LN_). */
#define LS_NOADJUSTPOS 0x0004L
#define LM_QUERYITEMCOUNT 0x0160
#define LM_INSERTITEM 0x0161      /* mp1 index or LIT_END/LIT_SORTASCENDING, mp2 text */
#define LM_SETTOPINDEX 0x0162
#define LM_DELETEITEM 0x0163
#define LM_SELECTITEM 0x0164      /* mp1 index (LIT_NONE: none), mp2 TRUE/FALSE */
#define LM_QUERYSELECTION 0x0165  /* reply the selected index or LIT_NONE */
#define LM_SETITEMTEXT 0x0166
#define LM_QUERYITEMTEXTLENGTH 0x0167
#define LM_QUERYITEMTEXT 0x0168   /* mp1 MPFROM2SHORT(index, cchMax), mp2 buffer */
#define LM_SETITEMHANDLE 0x0169
#define LM_QUERYITEMHANDLE 0x016A
#define LM_QUERYTOPINDEX 0x016B
#define LM_DELETEALL 0x016E
#define LIT_END (-1)
#define LIT_NONE (-1)
#define LIT_FIRST (-1)
#define LIT_SORTASCENDING (-2)
#define LIT_ERROR (-3)
#define LN_SELECT 1
#define LN_SETFOCUS 2
#define LN_KILLFOCUS 3
#define LN_SCROLL 4
#define LN_ENTER 5

/* Entry fields: WM_CONTROL goes to the owner with mp1 MPFROM2SHORT(id, EN_). */
#define ES_LEFT 0x0000L
#define ES_AUTOSCROLL 0x0004L
#define ES_MARGIN 0x0008L
#define ES_READONLY 0x0040L
#define EM_QUERYCHANGED 0x0140
#define EM_QUERYSEL 0x0141        /* reply MRFROM2SHORT(anchor, cursor) */
#define EM_SETSEL 0x0142          /* mp1 MPFROM2SHORT(anchor, cursor) */
#define EM_SETTEXTLIMIT 0x0143    /* mp1 the most characters; 32 until set */
#define EM_PASTE 0x0147           /* the clipboard's first line replaces the selection */
#define EN_SETFOCUS 0x0001
#define EN_KILLFOCUS 0x0002
#define EN_CHANGE 0x0004
#define EN_OVERFLOW 0x0010

#define BM_CLICK 0x0120
#define BM_SETDEFAULT 0x0125

/* Dialog results and message boxes */
#define DID_OK 1
#define DID_CANCEL 2
#define DID_ERROR 0xffff

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_NOICON 0x0000
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_HELP 0x2000
#define MB_MOVEABLE 0x4000
#define MBID_OK 1
#define MBID_CANCEL 2
#define MBID_ERROR 0xffff

#define WA_WARNING 0
#define WA_NOTE 1
#define WA_ERROR 2

/* ------------------------------------------------------------------ */
/* Hooks and help                                                      */
/* ------------------------------------------------------------------ */
#define HK_SENDMSG 0
#define HK_INPUT 1
#define HK_MSGFILTER 2
#define HK_HELP 5

#define HLPM_FRAME (-1)
#define HLPM_WINDOW (-2)
#define HLPM_MENU (-3)

typedef BOOL(EXPENTRY *PFNHELPHOOK)(HAB hab, SHORT usMode, USHORT idTopic, USHORT idSubTopic,
                                    PRECTL prcPosition);

typedef USHORT *PHELPTABLE;

typedef struct _HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;
} HELPINIT, *PHELPINIT;

/* ------------------------------------------------------------------ */
/* System values                                                       */
/* ------------------------------------------------------------------ */
#define SV_CXSCREEN 20
#define SV_CYSCREEN 21
#define SV_CXSIZEBORDER 4
#define SV_CYSIZEBORDER 5
#define SV_CYTITLEBAR 30
#define SV_CYMENU 31
#define SV_CXDLGFRAME 9
#define SV_CYDLGFRAME 10
#define SV_CXBORDER 11
#define SV_CYBORDER 12
#define SV_DBLCLKTIME 24
#define SV_CXCHAR 40 /* average character width of the system font */
#define SV_CYCHAR 41 /* character height of the system font */

/* Error codes for WinGetLastError */
#define PMERR_OK 0x0000
#define PMERR_INVALID_HWND 0x1001
#define PMERR_NO_DISPLAY 0x1002
#define PMERR_RESOURCE_NOT_FOUND 0x1003
#define PMERR_INVALID_PARAMETER 0x1004
#define PMERR_INVALID_CLASS 0x1005

/* ------------------------------------------------------------------ */
/* Functions                                                           */
/* ------------------------------------------------------------------ */

/* Anchor block and queue */
HAB APIENTRY WinInitialize(ULONG flOptions);
BOOL APIENTRY WinTerminate(HAB hab);
HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq);
ULONG APIENTRY WinGetLastError(HAB hab);
/* Text describing the last error of this thread (our addition). */
PCSZ APIENTRY WinQueryErrorText(HAB hab);

/* Classes and windows */
BOOL APIENTRY WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                               ULONG cbWindowData);
HWND APIENTRY WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                              LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                              ULONG id, PVOID pCtlData, PVOID pPresParams);
HWND APIENTRY WinCreateStdWindow(HWND hwndParent, ULONG flStyle, PULONG pflCreateFlags,
                                 PCSZ pszClientClass, PCSZ pszTitle, ULONG flClientStyle,
                                 HMODULE hmod, ULONG idResources, PHWND phwndClient);
BOOL APIENTRY WinDestroyWindow(HWND hwnd);
BOOL APIENTRY WinIsWindow(HAB hab, HWND hwnd);
HAB APIENTRY WinQueryAnchorBlock(HWND hwnd);
HWND APIENTRY WinWindowFromID(HWND hwndParent, ULONG id);
HWND APIENTRY WinQueryWindow(HWND hwnd, LONG cmd);
HWND APIENTRY WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren);
BOOL APIENTRY WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw);
BOOL APIENTRY WinSetOwner(HWND hwnd, HWND hwndNewOwner);
LONG APIENTRY WinQueryClassName(HWND hwnd, LONG cchMax, PCH pch);
PFNWP APIENTRY WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

ULONG APIENTRY WinQueryWindowULong(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
USHORT APIENTRY WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowUShort(HWND hwnd, LONG index, USHORT us);
PVOID APIENTRY WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL APIENTRY WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);

BOOL APIENTRY WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG APIENTRY WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG APIENTRY WinQueryWindowTextLength(HWND hwnd);

/* Messages */
BOOL APIENTRY WinGetMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                        ULONG msgFilterLast);
BOOL APIENTRY WinPeekMsg(HAB hab, PQMSG pqmsg, HWND hwndFilter, ULONG msgFilterFirst,
                         ULONG msgFilterLast, ULONG fl);
#define PM_REMOVE 1
#define PM_NOREMOVE 0
MRESULT APIENTRY WinDispatchMsg(HAB hab, PQMSG pqmsg);
BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinTranslateAccel(HAB hab, HWND hwnd, HACCEL haccel, PQMSG pqmsg);

/* Timers and hooks */
ULONG APIENTRY WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL APIENTRY WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
BOOL APIENTRY WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
BOOL APIENTRY WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod);
/* Raises a help request through the HK_HELP chain; TRUE when a hook took it. */
BOOL APIENTRY WinCallHelpHook(HAB hab, SHORT usMode, USHORT idTopic, USHORT idSubTopic,
                              PRECTL prcPosition);

/* Activation, focus, capture, enabling, visibility */
HWND APIENTRY WinQueryActiveWindow(HWND hwndDesktop);
BOOL APIENTRY WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryFocus(HWND hwndDesktop);
BOOL APIENTRY WinSetFocus(HWND hwndDesktop, HWND hwndFocus);
BOOL APIENTRY WinSetCapture(HWND hwndDesktop, HWND hwnd);
HWND APIENTRY WinQueryCapture(HWND hwndDesktop);
BOOL APIENTRY WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL APIENTRY WinIsWindowEnabled(HWND hwnd);
BOOL APIENTRY WinShowWindow(HWND hwnd, BOOL fShow);
BOOL APIENTRY WinIsWindowVisible(HWND hwnd);

/* Positions and coordinates (origin lower left, y grows upwards) */
BOOL APIENTRY WinQueryWindowPos(HWND hwnd, PSWP pswp);
BOOL APIENTRY WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                              ULONG fl);
BOOL APIENTRY WinQueryWindowRect(HWND hwnd, PRECTL prclDest);
BOOL APIENTRY WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt);
BOOL APIENTRY WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl);
/* Kept for PM code that places the pointer: moves only where PM believes it is, never the host's. */
BOOL APIENTRY WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y);
LONG APIENTRY WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
LONG APIENTRY WinQuerySysColor(HWND hwndDesktop, LONG clr, LONG lReserved);

/* Presentation parameters */
BOOL APIENTRY WinSetPresParam(HWND hwnd, ULONG id, ULONG cbParam, PVOID pbParam);
ULONG APIENTRY WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, PULONG pulId, ULONG cbBuf,
                                 PVOID pbBuf, ULONG fs);
#define QPF_NOINHERIT 0x0001

/* Painting */
HPS APIENTRY WinBeginPaint(HWND hwnd, HPS hps, PRECTL prclPaint);
BOOL APIENTRY WinEndPaint(HPS hps);
BOOL APIENTRY WinFillRect(HPS hps, PRECTL prcl, LONG lColor);
HPS APIENTRY WinGetPS(HWND hwnd);
BOOL APIENTRY WinReleasePS(HPS hps);
BOOL APIENTRY WinInvalidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren);
BOOL APIENTRY WinUpdateWindow(HWND hwnd);
/* Moves the pixels of prclScroll (all of the window when null), limited to
   prclClip, by dx, dy; with SW_INVALIDATERGN what no pixels moved into is
   invalidated.  Children do not move.  prclUpdate gets the bounds of that
   part.  hrgnUpdate is not kept: pass NULLHANDLE. */
typedef LHANDLE HRGN;
#define SW_SCROLLCHILDREN 0x0001
#define SW_INVALIDATERGN 0x0002
#define RGN_ERROR 0
#define RGN_NULL 1
#define RGN_RECT 2
#define RGN_COMPLEX 3
LONG APIENTRY WinScrollWindow(HWND hwnd, LONG dx, LONG dy, PRECTL prclScroll, PRECTL prclClip, HRGN hrgnUpdate,
                              PRECTL prclUpdate, ULONG rgfsw);

/* Resources */
LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu);
HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable);
BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame);
HACCEL APIENTRY WinQueryAccelTable(HAB hab, HWND hwndFrame);
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y,
                           LONG idItem, ULONG fs);

/* Dialogs and message boxes */
ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                         ULONG idDlg, PVOID pCreateParams);
ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText);
ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                             ULONG idWindow, ULONG flStyle);
BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType);

/* Clipboard (CF_TEXT only: the data is a pointer to NUL-terminated text,
 * which WinSetClipbrdData copies) */
#define CF_TEXT 1
#define CFI_POINTER 0x0400
BOOL APIENTRY WinOpenClipbrd(HAB hab);
BOOL APIENTRY WinEmptyClipbrd(HAB hab);
BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo);
ULONG APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt);
BOOL APIENTRY WinCloseClipbrd(HAB hab);

/* The program's identity.  The program defines pmAppIdentity once, as it
 * links its compiled resources; one that does not is "pm".  The name names
 * the cache folder, the window class and the screen modules; the folders
 * are given as seen from the executable's folder, so that an installed tree
 * can be moved as a whole. */
typedef struct _APPIDENTITY {
    PCSZ pszName;              /* "telvane" */
    PCSZ pszEnvPrefix;         /* of its environment variables: "TELVANE_" */
    PCSZ pszDataFromBinary;    /* the installed data folder: "../share/telvane" */
    PCSZ pszModulesFromBinary; /* the installed screen modules */
} APPIDENTITY;
extern const APPIDENTITY pmAppIdentity;

/* Writes to pszPath where the data file pszName ("kvlpmdt/ep201.dat") is
 * opened: pszName itself when its first component is in the current
 * directory (a folder when more components follow, else a file), so that a
 * user's own data wins; otherwise pszName in the program's data folder, the
 * installed one or else the build tree's; pszName itself when the
 * executable cannot be located.  FALSE, with pszName written as far as it
 * fits, when the path does not fit in cchPath. */
BOOL APIENTRY WinQueryDataFile(PCSZ pszName, PSZ pszPath, ULONG cchPath);

/* Help manager */
HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinitHMInitStructure);
BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance);
BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
HWND APIENTRY WinQueryHelpInstance(HWND hwndApp);

#ifdef __cplusplus
}
#endif

#endif /* PM_PM_H */
