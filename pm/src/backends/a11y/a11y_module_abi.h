/* The boundary between the program and its accessibility module
 * (lib<program>-a11y.so), which hands the window tree to the AT-SPI bridge.
 * Plain C on both sides, as the SDL module's: no C++ type, exception or
 * ownership crosses.  The program describes its tree through PmA11yHost
 * (queried by node id, answered from the live windows); the module answers
 * the screen reader from it.  Everything runs on the one PM thread: the
 * module's descriptors are polled by the program's own wait.  Change
 * anything here and bump PM_A11Y_MODULE_ABI_VERSION. */
#ifndef PM_BACKENDS_A11Y_MODULE_ABI_H
#define PM_BACKENDS_A11Y_MODULE_ABI_H

#include <poll.h>
#include <stddef.h>
#include <stdint.h>

#include "backends/module_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PM_A11Y_MODULE_ABI_VERSION 2u
#define PM_A11Y_MODULE_ENTRY "pm_a11y_module" /* a PmModuleEntry */

/* Node ids: a window's handle; a menu item is its menu's handle with the
 * item's position + 1 in bits 32..47, a list box item, a button of the
 * min/max control and a link of a help page likewise.  0 is the
 * application. */
typedef uint64_t PmA11yId;

typedef enum PmA11yRole {
    PM_A11Y_ROLE_UNKNOWN = 0,
    PM_A11Y_ROLE_FRAME,
    PM_A11Y_ROLE_DIALOG,
    PM_A11Y_ROLE_ALERT,
    PM_A11Y_ROLE_TITLE_BAR,
    PM_A11Y_ROLE_PANEL,
    PM_A11Y_ROLE_MENU_BAR,
    PM_A11Y_ROLE_MENU,
    PM_A11Y_ROLE_MENU_ITEM,
    PM_A11Y_ROLE_CHECK_MENU_ITEM,
    PM_A11Y_ROLE_SEPARATOR,
    PM_A11Y_ROLE_PUSH_BUTTON,
    PM_A11Y_ROLE_CHECK_BOX,
    PM_A11Y_ROLE_RADIO_BUTTON,
    PM_A11Y_ROLE_LABEL,
    PM_A11Y_ROLE_GROUP_BOX,
    PM_A11Y_ROLE_ENTRY,
    PM_A11Y_ROLE_LIST,
    PM_A11Y_ROLE_LIST_ITEM,
    PM_A11Y_ROLE_SCROLL_BAR,
    PM_A11Y_ROLE_TOOL_BAR,
    PM_A11Y_ROLE_TOOLTIP,
    PM_A11Y_ROLE_DOCUMENT,
    PM_A11Y_ROLE_IMAGE,
    PM_A11Y_ROLE_POPUP_MENU,
    PM_A11Y_ROLE_LINK /* a link of a page; a child of the page's node */
} PmA11yRole;

typedef enum PmA11yState {
    PM_A11Y_VISIBLE = 1u << 0,
    PM_A11Y_SHOWING = 1u << 1,
    PM_A11Y_ENABLED = 1u << 2, /* enabled and sensitive */
    PM_A11Y_FOCUSABLE = 1u << 3,
    PM_A11Y_FOCUSED = 1u << 4,
    PM_A11Y_ACTIVE = 1u << 5,
    PM_A11Y_CHECKABLE = 1u << 6,
    PM_A11Y_CHECKED = 1u << 7,
    PM_A11Y_DEFAULT = 1u << 8,
    PM_A11Y_SELECTABLE = 1u << 9,
    PM_A11Y_SELECTED = 1u << 10,
    PM_A11Y_EDITABLE = 1u << 11,
    PM_A11Y_MODAL = 1u << 12,
    PM_A11Y_MULTI_LINE = 1u << 13,
    PM_A11Y_SINGLE_LINE = 1u << 14,
    PM_A11Y_RESIZABLE = 1u << 15,
    PM_A11Y_HAS_POPUP = 1u << 16,
    PM_A11Y_HORIZONTAL = 1u << 17,
    PM_A11Y_VERTICAL = 1u << 18,
    PM_A11Y_WINDOW = 1u << 19 /* a top-level window (AtkWindow) */
} PmA11yState;

typedef struct PmA11yNode {
    int32_t role;   /* PmA11yRole */
    uint32_t states; /* PmA11yState bits */
    int32_t x, y, width, height; /* screen pixels, origin top-left */
    PmA11yId parent;      /* 0: the application */
    PmA11yId label_for;   /* a label: what it names; 0 none */
    PmA11yId labelled_by; /* the label that names it; 0 none */
    int32_t action_count;
    int32_t value, minimum, maximum; /* scroll bars */
    int32_t caret;                   /* text: the caret's character offset, -1 none */
    int32_t text_start, text_end;    /* a link: its characters [start, end) in its parent's text */
} PmA11yNode;

typedef enum PmA11yTextKind {
    PM_A11Y_TEXT_NAME = 0,
    PM_A11Y_TEXT_DESCRIPTION = 1,
    PM_A11Y_TEXT_SHORTCUT = 2, /* the accelerator a menu item shows */
    PM_A11Y_TEXT_CONTENT = 3,  /* what a text-bearing node shows (AtkText) */
    PM_A11Y_TEXT_ACTION = 4    /* the name of action `index` */
} PmA11yTextKind;

/* The program's side, valid from start() until the process ends. */
typedef struct PmA11yHost {
    void* context;
    /* The children of `id` (0: the top-level windows) into out[0..cap);
     * returns how many there are, which may exceed cap. */
    size_t (*children)(void* context, PmA11yId id, PmA11yId* out, size_t cap);
    /* 1 with *node filled; 0 when the node is gone. */
    int32_t (*node)(void* context, PmA11yId id, PmA11yNode* node);
    /* UTF-8 text of `kind` into out[0..cap) (NUL-terminated when cap > 0);
     * returns its whole length in bytes. */
    size_t (*text)(void* context, PmA11yId id, int32_t kind, int32_t index, char* out, size_t cap);
    /* Queues action `index` as a click would; 1 when queued. */
    int32_t (*act)(void* context, PmA11yId id, int32_t index);
    /* Queues moving the focus there; 1 when queued. */
    int32_t (*focus)(void* context, PmA11yId id);
    /* The node with the keyboard focus (an open menu's selected item), 0 none. */
    PmA11yId (*focused)(void* context);
    /* Queues moving a scroll bar to `value`, as a drag of its slider would;
     * 1 when queued. */
    int32_t (*set_value)(void* context, PmA11yId id, int32_t value);
} PmA11yHost;

/* A key as the host reported it, before PM routes it. */
typedef struct PmA11yKey {
    int32_t press;     /* 1 press, 0 release */
    uint32_t state;    /* the host's modifier mask (X11: Shift 1, Lock 2, Control 4, Mod1 8 ...) */
    uint32_t keysym;   /* X keysym */
    uint32_t keycode;  /* hardware code */
    uint32_t time_ms;  /* the host's time stamp */
    char text[24];     /* UTF-8: the character it types, else the symbol's name */
} PmA11yKey;

typedef struct PmA11yModule {
    uint32_t abi_version; /* PM_A11Y_MODULE_ABI_VERSION */
    uint32_t size;        /* sizeof(PmA11yModule) */

    /* Hands the tree to the bridge.  PM_MODULE_OK, or PM_MODULE_FAILED with
     * the reason in error[0..error_size). */
    int32_t (*start)(const PmA11yHost* host, const char* application_name, char* error, size_t error_size);
    /* Before the program's wait: the descriptors to watch into fds[0..cap)
     * (how many there are is returned, which may exceed cap) and the time
     * in milliseconds the module wants to run again (-1: none). */
    int32_t (*prepare)(struct pollfd* fds, int32_t cap, int32_t* timeout_ms);
    /* After the wait: the same descriptors with their revents. */
    void (*dispatch)(const struct pollfd* fds, int32_t count);
    /* The tree may have changed: the module compares and tells the screen
     * reader what did (focus, windows, states, names, children). */
    void (*sync)(void);
    /* A key before PM sees it: the screen reader's key listeners are asked
     * (they may wait on it); 1 when one of them keeps the key for itself. */
    int32_t (*key)(const PmA11yKey* key);
} PmA11yModule;

#ifdef __cplusplus
}
#endif

#endif
