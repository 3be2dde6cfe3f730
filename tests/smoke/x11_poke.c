/* Does to another client's window what a hostile or careless X client may:
 *
 *   x11_poke delete WINDOW   sends it WM_DELETE_WINDOW, as a window manager's
 *                            close would, whether it asked for that or not
 *
 * (xdotool covers unmapping, destroying and resizing.) */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char **argv)
{
    if (argc != 3 || strcmp(argv[1], "delete") != 0) {
        fprintf(stderr, "usage: x11_poke delete WINDOW\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "x11_poke: cannot open the display\n");
        return 1;
    }
    Window w = (Window)strtoul(argv[2], NULL, 0);
    XEvent ev;
    memset(&ev, 0, sizeof ev);
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    XSync(dpy, False);
    XCloseDisplay(dpy);
    return 0;
}
