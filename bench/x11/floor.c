/* The floor for start-up: a bare Xlib program that opens one window of the
 * main frame's size and place, fills it white when first exposed, and waits
 * to be closed.  Nothing can be visible and painted sooner than this.
 * `x11_floor X Y W H` opens it there instead (another program's window for
 * bench/x11_wire.py). */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy)
        return 1;
    int scr = DefaultScreen(dpy);
    int x = 16, y = 16, w = DisplayWidth(dpy, scr) * 3 / 4, h = DisplayHeight(dpy, scr) * 3 / 4;
    if (argc == 5) {
        x = atoi(argv[1]);
        y = atoi(argv[2]);
        w = atoi(argv[3]);
        h = atoi(argv[4]);
    }
    Window win = XCreateSimpleWindow(dpy, RootWindow(dpy, scr), x, y, w, h, 0, 0, 0);
    XSizeHints hints;
    memset(&hints, 0, sizeof hints);
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(dpy, win, &hints);
    XStoreName(dpy, win, "floor");
    Atom del = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(dpy, win, &del, 1);
    XSelectInput(dpy, win, ExposureMask);
    XMapWindow(dpy, win);
    GC gc = XCreateGC(dpy, win, 0, NULL);
    XSetForeground(dpy, gc, WhitePixel(dpy, scr));
    for (;;) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        if (ev.type == Expose)
            XFillRectangle(dpy, win, gc, 0, 0, w, h);
        if (ev.type == ClientMessage && (Atom)ev.xclient.data.l[0] == del)
            break;
    }
    XCloseDisplay(dpy);
    return 0;
}
