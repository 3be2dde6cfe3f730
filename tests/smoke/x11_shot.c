/* Screenshots on X screens of any TrueColor depth, for comparing what the
 * program shows at 15, 16, 24 and 30 bits.
 *
 *   x11_shot grab X Y W H OUT.ppm
 *       a rectangle of the root window, each channel widened to 8 bits
 *   x11_shot same A.ppm B.ppm BITS
 *       whether two shots agree once each channel is cut to BITS bits
 *       ("5,6,5" per channel, or one number for all); prints the number of
 *       pixels that differ and the first of them; exit 0 when none
 *   x11_shot colours A.ppm
 *       the number of different colours in a shot
 *   x11_shot find A.ppm RRGGBB
 *       where the colour first shows (row by row), as "X Y" and the number
 *       of its pixels; exit 1 when it does not */
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static int shift_of(unsigned long mask)
{
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

static int bits_of(unsigned long mask)
{
    int n = 0;
    for (; mask; mask >>= 1)
        n += mask & 1;
    return n;
}

/* A channel of n bits as 8 bits, rounded, so that its top n bits are it. */
static unsigned widen(unsigned long v, int n)
{
    if (n == 0)
        return 0; /* not a TrueColor screen */
    if (n >= 8)
        return (unsigned)(v >> (n - 8));
    unsigned long max = (1ul << n) - 1;
    return (unsigned)((v * 255 + max / 2) / max);
}

static int grab(int x, int y, int w, int h, const char *out)
{
    Display *dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "x11_shot: cannot open the display\n");
        return 2;
    }
    Visual *v = DefaultVisual(dpy, DefaultScreen(dpy));
    XImage *img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
    if (!img) {
        fprintf(stderr, "x11_shot: cannot read the screen\n");
        return 2;
    }
    FILE *f = fopen(out, "wb");
    if (!f)
        return 2;
    fprintf(f, "P6\n%d %d\n255\n", w, h);
    const int rs = shift_of(v->red_mask), gs = shift_of(v->green_mask), bs = shift_of(v->blue_mask);
    const int rn = bits_of(v->red_mask), gn = bits_of(v->green_mask), bn = bits_of(v->blue_mask);
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            unsigned long p = XGetPixel(img, i, j);
            unsigned char rgb[3] = {(unsigned char)widen((p & v->red_mask) >> rs, rn),
                                    (unsigned char)widen((p & v->green_mask) >> gs, gn),
                                    (unsigned char)widen((p & v->blue_mask) >> bs, bn)};
            fwrite(rgb, 1, 3, f);
        }
    fclose(f);
    XDestroyImage(img);
    XCloseDisplay(dpy);
    return 0;
}

static unsigned char *load(const char *path, int *w, int *h)
{
    FILE *f = fopen(path, "rb");
    int max = 0;
    if (!f || fscanf(f, "P6 %d %d %d", w, h, &max) != 3 || max != 255 || fgetc(f) == EOF) {
        fprintf(stderr, "x11_shot: %s is not a shot\n", path);
        exit(2);
    }
    size_t n = (size_t)*w * (size_t)*h * 3;
    unsigned char *p = malloc(n);
    if (!p || fread(p, 1, n, f) != n) {
        fprintf(stderr, "x11_shot: %s is cut short\n", path);
        exit(2);
    }
    fclose(f);
    return p;
}

static int same(const char *a, const char *b, const char *bits)
{
    int keep[3];
    if (sscanf(bits, "%d,%d,%d", &keep[0], &keep[1], &keep[2]) != 3)
        keep[0] = keep[1] = keep[2] = atoi(bits);
    int aw, ah, bw, bh;
    unsigned char *pa = load(a, &aw, &ah), *pb = load(b, &bw, &bh);
    if (aw != bw || ah != bh) {
        printf("sizes differ: %dx%d and %dx%d\n", aw, ah, bw, bh);
        free(pa);
        free(pb);
        return 1;
    }
    long differ = 0;
    for (int j = 0; j < ah; j++)
        for (int i = 0; i < aw; i++) {
            const unsigned char *ca = pa + ((size_t)j * aw + i) * 3, *cb = pb + ((size_t)j * aw + i) * 3;
            int equal = 1;
            for (int c = 0; c < 3; c++) {
                int cut = keep[c] >= 8 ? 0 : 8 - keep[c];
                equal &= (ca[c] >> cut) == (cb[c] >> cut);
            }
            if (!equal && !differ++)
                printf("first at (%d,%d): %02x%02x%02x and %02x%02x%02x\n", i, j, ca[0], ca[1], ca[2], cb[0], cb[1],
                       cb[2]);
        }
    printf("%ld pixels differ\n", differ);
    free(pa);
    free(pb);
    return differ != 0;
}

static int colours(const char *a)
{
    int w, h;
    unsigned char *p = load(a, &w, &h);
    static unsigned char seen[1 << 21];
    long n = 0;
    for (size_t i = 0; i < (size_t)w * h; i++) {
        unsigned v = (unsigned)p[i * 3] << 16 | (unsigned)p[i * 3 + 1] << 8 | p[i * 3 + 2];
        if (!(seen[v >> 3] & (1 << (v & 7)))) {
            seen[v >> 3] |= (unsigned char)(1 << (v & 7));
            n++;
        }
    }
    printf("%ld\n", n);
    free(p);
    return 0;
}

static int find(const char *a, const char *colour)
{
    int w, h;
    unsigned char *p = load(a, &w, &h);
    unsigned long want = strtoul(colour, NULL, 16);
    long n = 0;
    int fx = -1, fy = -1;
    for (int j = 0; j < h; j++)
        for (int i = 0; i < w; i++) {
            const unsigned char *c = p + ((size_t)j * w + i) * 3;
            if (((unsigned long)c[0] << 16 | (unsigned long)c[1] << 8 | c[2]) != want)
                continue;
            if (!n++) {
                fx = i;
                fy = j;
            }
        }
    printf("%d %d %ld\n", fx, fy, n);
    free(p);
    return n == 0;
}

int main(int argc, char **argv)
{
    if (argc == 7 && strcmp(argv[1], "grab") == 0)
        return grab(atoi(argv[2]), atoi(argv[3]), atoi(argv[4]), atoi(argv[5]), argv[6]);
    if (argc == 5 && strcmp(argv[1], "same") == 0)
        return same(argv[2], argv[3], argv[4]);
    if (argc == 3 && strcmp(argv[1], "colours") == 0)
        return colours(argv[2]);
    if (argc == 4 && strcmp(argv[1], "find") == 0)
        return find(argv[2], argv[3]);
    fprintf(stderr, "usage: x11_shot grab X Y W H OUT.ppm | same A.ppm B.ppm BITS | colours A.ppm | find A.ppm RRGGBB\n");
    return 2;
}
