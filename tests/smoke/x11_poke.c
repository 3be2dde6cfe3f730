/* Does to another client's window what a hostile or careless X client may:
 *
 *   x11_poke delete WINDOW   sends it WM_DELETE_WINDOW, as a window manager's
 *                            close would, whether it asked for that or not
 *   x11_poke grab keyboard|pointer MS
 *                            takes the keyboard or the pointer from everyone
 *                            for MS milliseconds, as a screen locker or a
 *                            window switcher does; says "grabbed" (or why
 *                            not) on standard output once it holds it
 *
 * (xdotool covers unmapping, destroying and resizing.) */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static int grab(Display *dpy, const char *what, long ms)
{
    Window root = DefaultRootWindow(dpy);
    int status;
    if (strcmp(what, "keyboard") == 0)
        status = XGrabKeyboard(dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    else if (strcmp(what, "pointer") == 0)
        status = XGrabPointer(dpy, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None,
                              CurrentTime);
    else
        return 2;
    printf(status == GrabSuccess ? "grabbed\n" : "not grabbed: %d\n", status);
    fflush(stdout);
    struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
    return status == GrabSuccess ? 0 : 1;
}

int main(int argc, char **argv)
{
    int isGrab = argc == 4 && strcmp(argv[1], "grab") == 0;
    if (!isGrab && (argc != 3 || strcmp(argv[1], "delete") != 0)) {
        fprintf(stderr, "usage: x11_poke delete WINDOW | grab keyboard|pointer MS\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "x11_poke: cannot open the display\n");
        return 1;
    }
    if (isGrab) {
        int rc = grab(dpy, argv[2], strtol(argv[3], NULL, 10));
        XCloseDisplay(dpy);
        return rc;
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
