/* Seeded random input for the X11 soak (tests/soak/x11_soak.sh): real key
 * and pointer events through XTest, aimed mostly at the program's windows,
 * and now and then what a window manager does to them.
 *
 *   x11_soak_input --seed N --seconds S [--title MAIN] [--log FILE]
 *
 * The program's windows are found again before every event by WM_CLASS, so
 * a restarted program is picked up; while none is shown nothing is sent.
 * Each event takes the same number of draws from the generator, so one seed
 * gives one sequence of choices; where they land still depends on timing.
 * Exits 0 after S seconds with every key and button released, 1 when the
 * display or XTest is missing. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { MAX_WINDOWS = 64 };

typedef struct {
    Window w;       /* the program's window */
    Window top;     /* its frame (a child of the root), or itself when unmanaged */
    int x, y, width, height;  /* the frame's area on the screen */
    int managed, transient, main, iconic;
} Target;

static Display *dpy;
static Window root;
static int screenW, screenH;
static Target targets[MAX_WINDOWS];
static int targetCount;
static const char *mainTitle = "OS/2 PM Skyrael: KVL Telvane v1.1";
static FILE *logFile;
static uint64_t rngState;
static Atom aClientList, aNetName, aUtf8, aCloseWindow, aActiveWindow, aMoveResize, aWmState;

static uint64_t next(void)  /* splitmix64 */
{
    uint64_t z = (rngState += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

static double now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static void pause_ms(long ms)
{
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
}

static void note(unsigned long n, const char *fmt, ...)
{
    if (!logFile)
        return;
    va_list ap;
    va_start(ap, fmt);
    fprintf(logFile, "%lu ", n);
    vfprintf(logFile, fmt, ap);
    fputc('\n', logFile);
    va_end(ap);
}

/* Errors from windows that went away between listing and use are expected. */
static int ignore_errors(Display *d, XErrorEvent *e)
{
    (void)d;
    (void)e;
    return 0;
}

static int is_ours(Window w)
{
    XClassHint hint;
    int ours = 0;
    if (XGetClassHint(dpy, w, &hint)) {
        ours = hint.res_class && strcmp(hint.res_class, "telvane") == 0;
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    return ours;
}

static int has_title(Window w, const char *title)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int same = 0;
    if (XGetWindowProperty(dpy, w, aNetName, 0, 256, False, aUtf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        same = strcmp((const char *)data, title) == 0;
        XFree(data);
    }
    return same;
}

/* The window's title for the log; "" when it has none. */
static const char *title_of(Window w)
{
    static char title[128];
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    title[0] = 0;
    if (XGetWindowProperty(dpy, w, aNetName, 0, 32, False, aUtf8, &type, &format, &count, &after, &data) ==
            Success && data) {
        snprintf(title, sizeof title, "%s", (const char *)data);
        XFree(data);
    }
    return title;
}

static int is_iconic(Window w)
{
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    int iconic = 0;
    if (XGetWindowProperty(dpy, w, aWmState, 0, 2, False, aWmState, &type, &format, &count, &after, &data) ==
            Success && data) {
        iconic = count >= 1 && format == 32 && ((long *)data)[0] == IconicState;
        XFree(data);
    }
    return iconic;
}

static Window top_of(Window w)
{
    for (;;) {
        Window r, parent, *children = NULL;
        unsigned int n;
        if (!XQueryTree(dpy, w, &r, &parent, &children, &n))
            return w;
        if (children)
            XFree(children);
        if (parent == root || parent == None)
            return w;
        w = parent;
    }
}

static void add_target(Window w, int managed)
{
    XWindowAttributes a;
    if (targetCount == MAX_WINDOWS || !XGetWindowAttributes(dpy, w, &a))
        return;
    Target *t = &targets[targetCount];
    memset(t, 0, sizeof *t);
    t->w = w;
    t->managed = managed;
    t->iconic = managed && is_iconic(w);
    if (!managed && a.map_state != IsViewable)
        return;
    t->top = managed ? top_of(w) : w;
    XWindowAttributes f;
    if (!XGetWindowAttributes(dpy, t->top, &f))
        return;
    t->x = f.x;
    t->y = f.y;
    t->width = f.width + 2 * f.border_width;
    t->height = f.height + 2 * f.border_width;
    Window owner = None;
    t->transient = managed && XGetTransientForHint(dpy, w, &owner) && owner != None;
    t->main = managed && !t->transient && has_title(w, mainTitle);
    targetCount++;
}

/* The program's managed windows from the window manager's list, then its
 * menus and tooltips among the root's override-redirect children. */
static void find_targets(void)
{
    targetCount = 0;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char *data = NULL;
    if (XGetWindowProperty(dpy, root, aClientList, 0, 1024, False, XA_WINDOW, &type, &format, &count, &after,
                           &data) == Success && data) {
        for (unsigned long i = 0; i < count; i++) {
            Window w = ((Window *)data)[i];
            if (is_ours(w))
                add_target(w, 1);
        }
        XFree(data);
    }
    Window r, parent, *children = NULL;
    unsigned int n = 0;
    if (XQueryTree(dpy, root, &r, &parent, &children, &n)) {
        for (unsigned int i = 0; i < n; i++) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.override_redirect && is_ours(children[i]))
                add_target(children[i], 0);
        }
        if (children)
            XFree(children);
    }
}

static int shown_count(void)
{
    int n = 0;
    for (int i = 0; i < targetCount; i++)
        n += !targets[i].iconic;
    return n;
}

/* The window under the pointer is one of the program's (or its frame). */
static int pointer_on_ours(void)
{
    Window r, child;
    int rx, ry, wx, wy;
    unsigned int mask;
    if (!XQueryPointer(dpy, root, &r, &child, &rx, &ry, &wx, &wy, &mask) || child == None)
        return 0;
    for (int i = 0; i < targetCount; i++)
        if (targets[i].top == child)
            return 1;
    return 0;
}

static void key_code(KeyCode code, int down)
{
    if (code)
        XTestFakeKeyEvent(dpy, code, down, CurrentTime);
}

/* A key with modifiers held around it: 1 Shift, 2 Control, 4 Alt. */
static void key(KeySym sym, int mods)
{
    const KeyCode shift = XKeysymToKeycode(dpy, XK_Shift_L), ctrl = XKeysymToKeycode(dpy, XK_Control_L),
                  alt = XKeysymToKeycode(dpy, XK_Alt_L);
    if (mods & 1) key_code(shift, True);
    if (mods & 2) key_code(ctrl, True);
    if (mods & 4) key_code(alt, True);
    key_code(XKeysymToKeycode(dpy, sym), True);
    key_code(XKeysymToKeycode(dpy, sym), False);
    if (mods & 4) key_code(alt, False);
    if (mods & 2) key_code(ctrl, False);
    if (mods & 1) key_code(shift, False);
}

static void move_to(int x, int y)
{
    XTestFakeMotionEvent(dpy, -1, x, y, CurrentTime);
}

static void button(int b, int down)
{
    XTestFakeButtonEvent(dpy, (unsigned)b, down, CurrentTime);
}

static void client_message(Window w, Atom type, long d0, long d1, long d2, long d3, long d4)
{
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = d0;
    ev.xclient.data.l[1] = d1;
    ev.xclient.data.l[2] = d2;
    ev.xclient.data.l[3] = d3;
    ev.xclient.data.l[4] = d4;
    XSendEvent(dpy, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

typedef struct {
    KeySym sym;
    int mods;
    const char *name;
} Key;

static const Key keys[] = {
    {XK_F1, 0, "F1"}, {XK_F2, 0, "F2"}, {XK_F3, 0, "F3"}, {XK_F4, 0, "F4"}, {XK_F5, 0, "F5"},
    {XK_F6, 0, "F6"}, {XK_F7, 0, "F7"}, {XK_F8, 0, "F8"}, {XK_F10, 0, "F10"}, {XK_F11, 0, "F11"},
    {XK_F12, 0, "F12"}, {XK_F10, 1, "Shift+F10"}, {XK_Escape, 0, "Esc"}, {XK_Escape, 0, "Esc"},
    {XK_Return, 0, "Enter"}, {XK_KP_Enter, 0, "keypad Enter"}, {XK_Left, 0, "Left"}, {XK_Right, 0, "Right"},
    {XK_Up, 0, "Up"}, {XK_Down, 0, "Down"}, {XK_Tab, 0, "Tab"}, {XK_Tab, 1, "Shift+Tab"},
    {XK_space, 0, "Space"}, {XK_Home, 0, "Home"}, {XK_End, 0, "End"}, {XK_Prior, 0, "PgUp"},
    {XK_Next, 0, "PgDn"}, {XK_BackSpace, 0, "Backspace"}, {XK_Delete, 0, "Delete"},
    {XK_Alt_L, 0, "Alt"}, {XK_l, 2, "Ctrl+L"}, {XK_r, 2, "Ctrl+R"}, {XK_u, 2, "Ctrl+U"},
    {XK_d, 2, "Ctrl+D"}, {XK_r, 3, "Ctrl+Shift+R"}, {XK_s, 2, "Ctrl+S"}, {XK_c, 2, "Ctrl+C"},
    {XK_e, 4, "Alt+E"}, {XK_h, 4, "Alt+H"}, {XK_x, 4, "Alt+X"}, {XK_1, 4, "Alt+1"}, {XK_4, 4, "Alt+4"},
    {XK_F5, 4, "Alt+F5"}, {XK_F7, 4, "Alt+F7"}, {XK_F8, 4, "Alt+F8"}, {XK_F10, 4, "Alt+F10"},
    {XK_F9, 4, "Alt+F9"}, {XK_Escape, 4, "Alt+Esc"}, {XK_space, 4, "Alt+Space"},
};
static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";

static void main_or_dialog_close(unsigned long n, uint64_t r)
{
    /* Alt+F4 closes the window with the focus: rare on the main window,
     * and while a menu is open (it has the keyboard, and PM's Alt+F4 closes
     * the frame). */
    Window focus;
    int revert;
    XGetInputFocus(dpy, &focus, &revert);
    for (int i = 0; i < targetCount; i++)
        if (((targets[i].main && targets[i].w == focus) || !targets[i].managed) && r % 200 != 0) {
            key(XK_Escape, 0);
            note(n, "Esc (instead of Alt+F4 on the main window or a menu)");
            return;
        }
    key(XK_F4, 4);
    note(n, "Alt+F4");
}

/* One event; d[] holds the draws taken for it. */
static void event(unsigned long n, const uint64_t *d)
{
    const int kind = (int)(d[0] % 100);
    Target *t = &targets[d[1] % (uint64_t)targetCount];
    /* A point: mostly on one of the program's windows (a frame's title bar
     * and border included), sometimes anywhere on the screen. */
    int x, y;
    if (d[2] % 5 == 0 || t->iconic) {
        x = (int)(d[3] % (uint64_t)screenW);
        y = (int)(d[4] % (uint64_t)screenH);
    } else {
        x = t->x + (int)(d[3] % (uint64_t)(t->width > 0 ? t->width : 1));
        y = t->y + (int)(d[4] % (uint64_t)(t->height > 0 ? t->height : 1));
    }
    if (kind < 30) {
        const Key *k = &keys[d[5] % (sizeof keys / sizeof keys[0])];
        key(k->sym, k->mods);
        note(n, "key %s", k->name);
    } else if (kind < 34) {
        /* F9 quits: kept rare so that runs last. */
        if (d[5] % 200 == 0) {
            key(XK_F9, 0);
            note(n, "key F9");
        } else {
            key(XK_F10, 0);
            note(n, "key F10");
        }
    } else if (kind < 38) {
        main_or_dialog_close(n, d[5]);
    } else if (kind < 44) {
        const char c[2] = {letters[d[5] % (sizeof letters - 1)], 0};
        key(XStringToKeysym(c), 0);
        note(n, "key %s", c);
    } else if (kind < 58) {
        move_to(x, y);
        note(n, "move %d,%d", x, y);
    } else if (kind < 72) {
        move_to(x, y);
        button(1, True);
        button(1, False);
        note(n, "click %d,%d", x, y);
    } else if (kind < 77) {
        move_to(x, y);
        XSync(dpy, False);
        /* Other buttons only on the program: on the root they open the
         * window manager's menus. */
        const int b = d[5] % 4 == 0 ? 2 : 3;
        if (pointer_on_ours()) {
            button(b, True);
            button(b, False);
            note(n, "button %d click %d,%d", b, x, y);
        } else {
            note(n, "move %d,%d", x, y);
        }
    } else if (kind < 81) {
        move_to(x, y);
        button(1, True);
        button(1, False);
        button(1, True);
        button(1, False);
        note(n, "double click %d,%d", x, y);
    } else if (kind < 87) {
        /* A drag in a few steps, button 1, 30 ms apart. */
        const int steps = 2 + (int)(d[5] % 4);
        const int dx = (int)(d[6] % 301) - 150, dy = (int)(d[7] % 301) - 150;
        move_to(x, y);
        button(1, True);
        for (int i = 1; i <= steps; i++) {
            XFlush(dpy);
            pause_ms(30);
            move_to(x + dx * i / steps, y + dy * i / steps);
        }
        XFlush(dpy);
        pause_ms(30);
        button(1, False);
        note(n, "drag %d,%d by %d,%d", x, y, dx, dy);
    } else if (kind < 92) {
        /* Rest: tooltips, timers and repaints get their turn. */
        move_to(x, y);
        XFlush(dpy);
        const long ms = 200 + (long)(d[5] % 1300);
        pause_ms(ms);
        note(n, "rest %d,%d for %ld ms", x, y, ms);
    } else {
        /* What a window manager or another client does: a close request
         * (to dialogs; rarely to the main window), a move, minimise and
         * restore, activation. */
        Target *m = NULL;
        for (int i = 0; i < targetCount; i++)
            if (targets[i].managed && (targets[i].iconic || !m))
                m = &targets[i];
        if (!m) {
            key(XK_Escape, 0);
            note(n, "Esc (no managed window)");
            return;
        }
        if (!m->iconic) {
            int managed = 0;
            for (int i = 0; i < targetCount; i++)
                managed += targets[i].managed;
            int pick = (int)(d[6] % (uint64_t)managed);
            for (int i = 0; i < targetCount; i++)
                if (targets[i].managed && pick-- == 0)
                    m = &targets[i];
        }
        const int what = (int)(d[5] % 8);
        if (m->iconic || what == 0) {
            client_message(m->w, aActiveWindow, 2, CurrentTime, 0, 0, 0);
            note(n, "wm activate 0x%lx", m->w);
        } else if (what <= 2) {
            if (m->main && d[7] % 100 != 0) {
                client_message(m->w, aActiveWindow, 2, CurrentTime, 0, 0, 0);
                note(n, "wm activate 0x%lx (instead of closing the main window)", m->w);
            } else {
                client_message(m->w, aCloseWindow, CurrentTime, 2, 0, 0, 0);
                note(n, "wm close 0x%lx '%s'%s", m->w, title_of(m->w), m->main ? " (main)" : "");
            }
        } else if (what <= 5) {
            const int nx = (int)(d[7] % (uint64_t)(screenW - 100)) - 50;
            const int ny = (int)(d[3] % (uint64_t)(screenH - 100)) - 20;
            /* Position only, from a pager (source 2), gravity static. */
            client_message(m->w, aMoveResize, 10 | (1 << 8) | (1 << 9) | (2 << 12), nx, ny, 0, 0);
            note(n, "wm move 0x%lx to %d,%d", m->w, nx, ny);
        } else {
            XIconifyWindow(dpy, m->w, DefaultScreen(dpy));
            note(n, "wm minimise 0x%lx", m->w);
        }
    }
}

static void release_all(void)
{
    const KeySym mods[] = {XK_Shift_L, XK_Control_L, XK_Alt_L};
    for (size_t i = 0; i < sizeof mods / sizeof mods[0]; i++)
        key_code(XKeysymToKeycode(dpy, mods[i]), False);
    for (int b = 1; b <= 3; b++)
        button(b, False);
    XSync(dpy, False);
}

int main(int argc, char **argv)
{
    unsigned long long seed = 1;
    double seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (strcmp(argv[i], "--seed") == 0)
            seed = strtoull(argv[i + 1], NULL, 10);
        else if (strcmp(argv[i], "--seconds") == 0)
            seconds = strtod(argv[i + 1], NULL);
        else if (strcmp(argv[i], "--title") == 0)
            mainTitle = argv[i + 1];
        else if (strcmp(argv[i], "--log") == 0) {
            logFile = fopen(argv[i + 1], "w");
            if (!logFile) {
                perror(argv[i + 1]);
                return 1;
            }
            setvbuf(logFile, NULL, _IOLBF, 0);
        } else {
            fprintf(stderr, "usage: x11_soak_input --seed N --seconds S [--title MAIN] [--log FILE]\n");
            return 2;
        }
    }
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "x11_soak_input: cannot open the display\n");
        return 1;
    }
    int evBase, errBase, major, minor;
    if (!XTestQueryExtension(dpy, &evBase, &errBase, &major, &minor)) {
        fprintf(stderr, "x11_soak_input: the display has no XTest extension\n");
        return 1;
    }
    XSetErrorHandler(ignore_errors);
    root = DefaultRootWindow(dpy);
    screenW = DisplayWidth(dpy, DefaultScreen(dpy));
    screenH = DisplayHeight(dpy, DefaultScreen(dpy));
    aClientList = XInternAtom(dpy, "_NET_CLIENT_LIST", False);
    aNetName = XInternAtom(dpy, "_NET_WM_NAME", False);
    aUtf8 = XInternAtom(dpy, "UTF8_STRING", False);
    aCloseWindow = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    aActiveWindow = XInternAtom(dpy, "_NET_ACTIVE_WINDOW", False);
    aMoveResize = XInternAtom(dpy, "_NET_MOVERESIZE_WINDOW", False);
    aWmState = XInternAtom(dpy, "WM_STATE", False);
    rngState = seed;

    const double end = now() + seconds;
    unsigned long n = 0, idle = 0;
    while (now() < end) {
        find_targets();
        if (shown_count() == 0 && targetCount == 0) {
            /* Nothing of the program on the screen (it is starting again). */
            idle++;
            pause_ms(50);
            continue;
        }
        uint64_t d[9];
        for (size_t i = 0; i < sizeof d / sizeof d[0]; i++)
            d[i] = next();
        event(++n, d);
        XSync(dpy, False);
        pause_ms(2 + (long)(d[8] % 38));
    }
    release_all();
    printf("x11_soak_input: seed %llu, %lu events in %.0f s\n", seed, n, seconds);
    if (logFile)
        fclose(logFile);
    XCloseDisplay(dpy);
    return 0;
}
