/* Measures one start-up of an X11 program from the outside: the time from
 * just before exec to the first time its top-level window, mapped, receives
 * pixels (an X DAMAGE event), and the CPU time the program used up to that
 * moment.  The program is then killed, so the CPU figure is exact to the
 * scheduler's accounting (wait4 rusage) and includes every thread.
 *
 *   probe PROGRAM [ARGS...]      prints "wall_ms cpu_ms"
 *
 * The program's window is told apart from the window manager's frames by its
 * _NET_WM_PID property; SDL2 sets it when it creates the window. */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

extern char **environ;

static double nowMs(void) {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/* Windows may vanish between an event and our request about them. */
static int ignoreErrors(Display *d, XErrorEvent *e) {
    (void)d;
    (void)e;
    return 0;
}

static long windowPid(Display *d, Window w, Atom pidAtom) {
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                           &data) == Success &&
        data && n == 1 && format == 32)
        pid = (long)*(unsigned long *)data;
    if (data) XFree(data);
    return pid;
}

int main(int argc, char **argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: probe PROGRAM [ARGS...]\n");
        return 2;
    }
    Display *d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "probe: cannot open the display\n");
        return 2;
    }
    int damageEvent, damageError;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        fprintf(stderr, "probe: the X server has no DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
    Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    pid_t child;
    double t0 = nowMs();
    if (posix_spawnp(&child, argv[1], NULL, NULL, argv + 1, environ) != 0) {
        fprintf(stderr, "probe: cannot start %s: %s\n", argv[1], strerror(errno));
        return 2;
    }

    double painted = -1;
    const double limit = t0 + 10000;
    while (painted < 0) {
        if (!XPending(d)) {
            struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
            double left = limit - nowMs();
            if (left <= 0) break;
            int status;
            if (waitpid(child, &status, WNOHANG) == child) {
                fprintf(stderr, "probe: %s ended before it painted\n", argv[1]);
                return 1;
            }
            poll(&p, 1, left > 100 ? 100 : (int)left);
            continue;
        }
        XEvent e;
        XNextEvent(d, &e);
        if (e.type == CreateNotify && e.xcreatewindow.parent == root) {
            /* Every new top-level window: report its first drawing. */
            XDamageCreate(d, e.xcreatewindow.window, XDamageReportNonEmpty);
        } else if (e.type == damageEvent + XDamageNotify) {
            double t = nowMs();
            XDamageNotifyEvent *de = (XDamageNotifyEvent *)&e;
            if (windowPid(d, de->drawable, pidAtom) == (long)child) painted = t;
            else XDamageSubtract(d, de->damage, None, None);
        }
    }
    kill(child, SIGKILL);
    int status;
    struct rusage ru;
    wait4(child, &status, 0, &ru);
    if (painted < 0) {
        fprintf(stderr, "probe: %s showed no painted window within 10 s\n", argv[1]);
        return 1;
    }
    double cpu = ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3 + ru.ru_stime.tv_sec * 1e3 +
                 ru.ru_stime.tv_usec / 1e3;
    printf("%.2f %.2f\n", painted - t0, cpu);
    XCloseDisplay(d);
    return 0;
}
