/* Measures start-up on an X display: starts a command, polls one screen
 * pixel until it shows the expected colour (the window is visible and
 * painted), then ends the command and reads its CPU time and peak memory.
 *
 *   x11_measure RUNS X Y RRGGBB command [args...]
 *
 * Prints the median of each figure over the runs.  For tests,
 * `x11_measure pixel X Y` prints the colour the screen shows there and
 * `x11_measure area X Y W H` a checksum of what a rectangle shows. */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static unsigned long pixel_at(Display *dpy, int x, int y)
{
    XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img)
        return 0;
    unsigned long p = XGetPixel(img, 0, 0) & 0xffffff;
    XDestroyImage(img);
    return p;
}

static int cmp(const void *a, const void *b)
{
    double d = *(const double *)a - *(const double *)b;
    return d < 0 ? -1 : d > 0;
}

static double median(double *v, int n)
{
    qsort(v, n, sizeof *v, cmp);
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int main(int argc, char **argv)
{
    if (argc == 4 && strcmp(argv[1], "pixel") == 0) {
        Display *dpy = XOpenDisplay(NULL);
        if (!dpy)
            return 2;
        printf("%06lx\n", pixel_at(dpy, atoi(argv[2]), atoi(argv[3])));
        XCloseDisplay(dpy);
        return 0;
    }
    if (argc == 6 && strcmp(argv[1], "area") == 0) {
        Display *dpy = XOpenDisplay(NULL);
        int w = atoi(argv[4]), h = atoi(argv[5]);
        if (!dpy || w <= 0 || h <= 0)
            return 2;
        XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), atoi(argv[2]), atoi(argv[3]), w, h, AllPlanes, ZPixmap);
        if (!img)
            return 1;
        unsigned long long hash = 1469598103934665603ULL; /* FNV-1a */
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                hash ^= XGetPixel(img, x, y) & 0xffffff;
                hash *= 1099511628211ULL;
            }
        printf("%016llx\n", hash);
        XDestroyImage(img);
        XCloseDisplay(dpy);
        return 0;
    }
    if (argc < 6) {
        fprintf(stderr, "usage: %s RUNS X Y RRGGBB command [args...]\n", argv[0]);
        return 2;
    }
    int runs = atoi(argv[1]), x = atoi(argv[2]), y = atoi(argv[3]);
    unsigned long want = strtoul(argv[4], NULL, 16);
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy || runs < 1 || runs > 200) {
        fprintf(stderr, "x11_measure: cannot open the display\n");
        return 2;
    }
    double *visible = calloc(runs, sizeof *visible), *cpu = calloc(runs, sizeof *cpu),
           *rss = calloc(runs, sizeof *rss);
    for (int i = 0; i < runs; ++i) {
        /* The screen must not show the colour before the start. */
        double settle = now_ms();
        while (pixel_at(dpy, x, y) == want && now_ms() - settle < 2000)
            usleep(1000);
        double t0 = now_ms();
        pid_t pid = fork();
        if (pid == 0) {
            execvp(argv[5], argv + 5);
            _exit(127);
        }
        double seen = -1;
        while (now_ms() - t0 < 10000) {
            if (pixel_at(dpy, x, y) == want) {
                seen = now_ms() - t0;
                break;
            }
            int status;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            usleep(200);
        }
        if (seen < 0) {
            fprintf(stderr, "x11_measure: %s never showed #%06lx at %d,%d\n", argv[5], want, x, y);
            if (pid > 0)
                kill(pid, SIGKILL);
            return 1;
        }
        /* Asked to end; one that does not within two seconds is killed. */
        kill(pid, SIGTERM);
        int status;
        struct rusage ru;
        double asked = now_ms();
        while (wait4(pid, &status, WNOHANG, &ru) == 0) {
            if (now_ms() - asked > 2000) {
                kill(pid, SIGKILL);
                wait4(pid, &status, 0, &ru);
                break;
            }
            usleep(1000);
        }
        visible[i] = seen;
        cpu[i] = ru.ru_utime.tv_sec * 1e3 + ru.ru_utime.tv_usec / 1e3 + ru.ru_stime.tv_sec * 1e3 +
                 ru.ru_stime.tv_usec / 1e3;
        rss[i] = ru.ru_maxrss / 1024.0;
        usleep(100000);
    }
    printf("visible_ms=%.1f cpu_ms=%.1f peak_rss_mb=%.1f\n", median(visible, runs), median(cpu, runs),
           median(rss, runs));
    XCloseDisplay(dpy);
    return 0;
}
