/* Another program on the X clipboard, for the clipboard smoke test:
 *
 *   x11_clip_peer manager        owns CLIPBOARD_MANAGER: on SAVE_TARGETS it
 *                                converts the CLIPBOARD targets it was named
 *                                (or those TARGETS lists) itself, and once
 *                                the owner's window has gone it owns
 *                                CLIPBOARD and serves the saved text
 *   x11_clip_peer incr BYTES LINE owns CLIPBOARD with BYTES of text whose
 *                                first line is LINE, given only by INCR
 *   x11_clip_peer silent         owns CLIPBOARD and never answers
 *
 * Each prints "ready" once it owns its selection, the manager "saved N"
 * after a hand-over and "serving" once it owns CLIPBOARD.  It runs until
 * killed. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>

/* One display connection and one 1x1 window, created in main; the window both owns selections and
   receives conversions. */
static Display *dpy;
static Window self;
/* All interned in main; PROP is the property on our window into which every conversion is asked. */
static Atom CLIPBOARD, CLIPBOARD_MANAGER, SAVE_TARGETS, TARGETS, INCR, UTF8_STRING, TEXT, MULTIPLE, TIMESTAMP, PROP;

/* Waits up to `ms` for an event `want` accepts; others go to `other`. */
static int wait_event(XEvent *ev, int ms, int (*want)(XEvent *, void *), void *arg, void (*other)(XEvent *))
{
    /* Events already queued are handled first; only then does it block in select on the
       connection. A negative ms waits forever; otherwise the wait restarts after each batch of
       events, so the total can exceed ms. Unwanted events are dropped when other is NULL. */
    for (;;) {
        while (XPending(dpy)) {
            XNextEvent(dpy, ev);
            if (want(ev, arg)) return 1;
            if (other) other(ev);
        }
        int fd = ConnectionNumber(dpy);
        fd_set fds;
        FD_ZERO(&fds);
        FD_SET(fd, &fds);
        struct timeval tv = {ms / 1000, (ms % 1000) * 1000};
        /* A timeout or error ends the wait only when a limit was given; with ms < 0 an interrupted
           select just loops. */
        if (select(fd + 1, &fds, NULL, NULL, ms < 0 ? NULL : &tv) <= 0 && ms >= 0) return 0;
    }
}

static void own(Atom selection)
{
    /* Ownership is checked by reading the owner back, and a failure ends the process with status
       1. */
    XSetSelectionOwner(dpy, selection, self, CurrentTime);
    if (XGetSelectionOwner(dpy, selection) != self) {
        fprintf(stderr, "x11_clip_peer: could not own the selection\n");
        exit(1);
    }
}

/* A property of None tells the requestor its request was refused; the request's time is echoed
   back. */
static void notify(const XSelectionRequestEvent *r, Atom property)
{
    XEvent n;
    memset(&n, 0, sizeof n);
    n.xselection.type = SelectionNotify;
    n.xselection.requestor = r->requestor;
    n.xselection.selection = r->selection;
    n.xselection.target = r->target;
    n.xselection.property = property;
    n.xselection.time = r->time;
    XSendEvent(dpy, r->requestor, False, NoEventMask, &n);
    /* Flushed at once, since callers may block right after. */
    XFlush(dpy);
}

static void ready(const char *what)
{
    printf("%s\n", what);
    /* Flushed because stdout to a pipe is fully buffered, and the test waits for these lines. */
    fflush(stdout);
}

/* ---- the clipboard manager ---- */

#define MOST_SAVED 16
/* Parallel arrays filled from index 0 up to saved_count; each saved_data block is malloc'd and
   freed on the next SAVE_TARGETS. */
static Atom saved_target[MOST_SAVED], saved_type[MOST_SAVED];
static unsigned char *saved_data[MOST_SAVED];
static unsigned long saved_len[MOST_SAVED];
static int saved_count;
/* The window whose DestroyNotify lets the manager take CLIPBOARD. */
static Window handed_over_by;

static int is_notify(XEvent *ev, void *arg)
{
    (void)arg;
    return ev->type == SelectionNotify && ev->xselection.requestor == self;
}

static int is_new_piece(XEvent *ev, void *arg)
{
    (void)arg;
    /* Only new values count; our own deletions of PROP also raise PropertyNotify and are ignored
       here. */
    return ev->type == PropertyNotify && ev->xproperty.window == self && ev->xproperty.atom == PROP &&
           ev->xproperty.state == PropertyNewValue;
}

/* Reads (and deletes) PROP on our window; INCR pieces are gathered. */
static int take_property(Atom *type, unsigned char **data, unsigned long *len)
{
    int format;
    unsigned long n, after;
    unsigned char *v = NULL;
    /* The length is in 32-bit units, so up to 16 MiB is read; deleting on read is what tells an
       INCR sender to put the next piece. */
    if (XGetWindowProperty(dpy, self, PROP, 0, 1 << 22, True, AnyPropertyType, type, &format, &n, &after, &v) !=
            Success || *type == None)
        return 0;
    /* Xlib returns format-32 items as longs, so n counts longs there and bytes or shorts
       otherwise; the extra byte in the allocation is never written. */
    if (*type != INCR) {
        *len = n * (format == 32 ? sizeof(long) : (unsigned long)format / 8);
        *data = malloc(*len + 1);
        memcpy(*data, v, *len);
        XFree(v);
        return 1;
    }
    /* The INCR value only announces a size; the pieces are gathered as they come. */
    XFree(v);
    *data = NULL;
    *len = 0;
    for (;;) {
        XEvent ev;
        /* Each piece is awaited for up to 2 seconds; a timeout fails the whole read. */
        if (!wait_event(&ev, 2000, is_new_piece, NULL, NULL)) return 0;
        unsigned char *piece = NULL;
        XGetWindowProperty(dpy, self, PROP, 0, 1 << 22, True, AnyPropertyType, type, &format, &n, &after, &piece);
        /* A zero-length piece marks the end of an INCR transfer. */
        if (n == 0) {
            XFree(piece);
            return 1;
        }
        *data = realloc(*data, *len + n);
        memcpy(*data + *len, piece, n);
        *len += n;
        XFree(piece);
    }
}

static int convert_from_owner(Atom target, Atom *type, unsigned char **data, unsigned long *len)
{
    XEvent ev;
    /* Clearing PROP first keeps a stale value from being taken for the answer. */
    XDeleteProperty(dpy, self, PROP);
    XConvertSelection(dpy, CLIPBOARD, target, PROP, self, CurrentTime);
    XFlush(dpy);
    /* No answer within 2 seconds, or a property of None, counts as refusal. */
    if (!wait_event(&ev, 2000, is_notify, NULL, NULL) || ev.xselection.property == None) return 0;
    return take_property(type, data, len);
}

/* Copies every wanted target from the CLIPBOARD owner while the owner waits for the SAVE_TARGETS
   answer, so the owner must keep serving conversions meanwhile. */
static void save_targets(const XSelectionRequestEvent *r)
{
    Atom wanted[MOST_SAVED];
    int count = 0;
    Atom type;
    int format;
    unsigned long n, after;
    unsigned char *v = NULL;
    /* The targets the owner named; when it named none, those it lists. */
    if (r->property != None &&
        XGetWindowProperty(dpy, r->requestor, r->property, 0, MOST_SAVED, False, XA_ATOM, &type, &format, &n, &after,
                           &v) == Success &&
        type == XA_ATOM && format == 32) {
        /* At most MOST_SAVED atoms are read; Xlib hands format-32 atoms back as an Atom array. */
        for (unsigned long i = 0; i < n && count < MOST_SAVED; ++i) wanted[count++] = ((Atom *)v)[i];
    }
    if (v) XFree(v);
    unsigned char *list;
    unsigned long len;
    if (count == 0 && convert_from_owner(TARGETS, &type, &list, &len)) {
        /* len was computed as atoms times sizeof(long), so this divides back to the atom count,
           e.g. 40 bytes on a 64-bit host give 5 atoms. */
        for (unsigned long i = 0; i < len / sizeof(long) && count < MOST_SAVED; ++i) {
            Atom t = ((Atom *)list)[i];
            /* Meta targets are left out, since they describe the selection rather than hold data. */
            if (t != TARGETS && t != MULTIPLE && t != TIMESTAMP && t != SAVE_TARGETS) wanted[count++] = t;
        }
        free(list);
    }
    /* A new save replaces the old one instead of adding to it. */
    for (int i = 0; i < saved_count; ++i) free(saved_data[i]);
    saved_count = 0;
    for (int i = 0; i < count; ++i) {
        unsigned char *data;
        /* Targets that fail to convert are skipped, so saved_count can end up below count. */
        if (!convert_from_owner(wanted[i], &type, &data, &len)) continue;
        saved_target[saved_count] = wanted[i];
        saved_type[saved_count] = type;
        saved_data[saved_count] = data;
        saved_len[saved_count] = len;
        ++saved_count;
    }
    /* Told when the owner's window goes, to take CLIPBOARD then. */
    handed_over_by = r->requestor;
    /* Selecting on the owner's window is what delivers its DestroyNotify here. */
    XSelectInput(dpy, r->requestor, StructureNotifyMask);
    /* The answer goes out only after all conversions, so the owner hears success once the data is
       copied. */
    notify(r, r->property != None ? r->property : r->target);
    printf("saved %d\n", saved_count);
    fflush(stdout);
    XSync(dpy, False);
}

static void serve_saved(const XSelectionRequestEvent *r)
{
    Atom property = r->property != None ? r->property : r->target;
    /* TARGETS lists itself and then each saved target, at most MOST_SAVED + 1 atoms. */
    if (r->target == TARGETS) {
        Atom list[MOST_SAVED + 1];
        list[0] = TARGETS;
        for (int i = 0; i < saved_count; ++i) list[i + 1] = saved_target[i];
        XChangeProperty(dpy, r->requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char *)list,
                        saved_count + 1);
        notify(r, property);
        return;
    }
    for (int i = 0; i < saved_count; ++i) {
        if (saved_target[i] == r->target) {
            /* Saved data is always served as 8-bit items of its stored byte length, whatever
               format it came in. */
            XChangeProperty(dpy, r->requestor, property, saved_type[i], 8, PropModeReplace, saved_data[i],
                            (int)saved_len[i]);
            notify(r, property);
            return;
        }
    }
    /* Targets never saved are refused. */
    notify(r, None);
}

/* With this test, wait_event never returns and only feeds events to its other handler. */
static int never(XEvent *ev, void *arg)
{
    (void)ev;
    (void)arg;
    return 0;
}

static void take_clipboard_when_orphaned(void)
{
    /* Takes over only when something was saved and no other client owns CLIPBOARD by then. */
    if (saved_count > 0 && XGetSelectionOwner(dpy, CLIPBOARD) == None) {
        own(CLIPBOARD);
        ready("serving");
    }
}

static void manager_event(XEvent *ev)
{
    if (ev->type == SelectionRequest) {
        XSelectionRequestEvent *r = &ev->xselectionrequest;
        if (r->selection == CLIPBOARD_MANAGER && r->target == SAVE_TARGETS)
            save_targets(r);
        else if (r->selection == CLIPBOARD_MANAGER && r->target == TARGETS) {
            /* The manager selection advertises only TARGETS and SAVE_TARGETS. */
            Atom list[] = {TARGETS, SAVE_TARGETS};
            Atom property = r->property != None ? r->property : r->target;
            XChangeProperty(dpy, r->requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char *)list, 2);
            notify(r, property);
        } else if (r->selection == CLIPBOARD)
            serve_saved(r);
        else
            notify(r, None);
    } else if (ev->type == DestroyNotify && ev->xdestroywindow.window == handed_over_by) {
        take_clipboard_when_orphaned();
    }
}

/* ---- the INCR owner ---- */

static char *big;
/* big_len is the actual text length; piece_len bounds each INCR piece. */
static unsigned long big_len, piece_len;

#define MOST_TRANSFERS 8
/* Up to MOST_TRANSFERS concurrent INCR transfers, each matched by requestor window and property,
   with sent as the offset into big. */
static struct {
    Window requestor;
    Atom property, type;
    unsigned long sent;
    int active;
} transfers[MOST_TRANSFERS];

static void incr_event(XEvent *ev)
{
    if (ev->type == SelectionRequest) {
        XSelectionRequestEvent *r = &ev->xselectionrequest;
        Atom property = r->property != None ? r->property : r->target;
        if (r->target == TARGETS) {
            /* Advertises three text targets; TEXT is served as UTF8_STRING below. */
            Atom list[] = {TARGETS, UTF8_STRING, XA_STRING, TEXT};
            XChangeProperty(dpy, r->requestor, property, XA_ATOM, 32, PropModeReplace, (unsigned char *)list, 4);
            notify(r, property);
            return;
        }
        if (r->target != UTF8_STRING && r->target != XA_STRING && r->target != TEXT) {
            notify(r, None);
            return;
        }
        int slot = 0;
        while (slot < MOST_TRANSFERS && transfers[slot].active) ++slot;
        /* With all slots busy the request is refused. */
        if (slot == MOST_TRANSFERS) {
            notify(r, None);
            return;
        }
        transfers[slot].requestor = r->requestor;
        transfers[slot].property = property;
        transfers[slot].type = r->target == XA_STRING ? XA_STRING : UTF8_STRING;
        transfers[slot].sent = 0;
        transfers[slot].active = 1;
        /* Property changes on the requestor's window must be selected to hear its deletions, which
           pace the transfer. */
        XSelectInput(dpy, r->requestor, PropertyChangeMask);
        long size = (long)big_len;
        /* The INCR property holds the total size as one 32-bit item, passed to Xlib as a long. */
        XChangeProperty(dpy, r->requestor, property, INCR, 32, PropModeReplace, (unsigned char *)&size, 1);
        notify(r, property);
    } else if (ev->type == PropertyNotify && ev->xproperty.state == PropertyDelete) {
        for (int i = 0; i < MOST_TRANSFERS; ++i) {
            if (!transfers[i].active || transfers[i].requestor != ev->xproperty.window ||
                transfers[i].property != ev->xproperty.atom)
                continue;
            unsigned long n = big_len - transfers[i].sent;
            if (n > piece_len) n = piece_len;
            XChangeProperty(dpy, transfers[i].requestor, transfers[i].property, transfers[i].type, 8,
                            PropModeReplace, (unsigned char *)big + transfers[i].sent, (int)n);
            transfers[i].sent += n;
            if (n == 0) {
                transfers[i].active = 0;
                printf("sent %lu\n", big_len);
                fflush(stdout);
            }
            XFlush(dpy);
        }
    }
}

/* Writes the first line, then numbered rows of 35 bytes until at least bytes are written; the 64
   spare bytes hold the last row's overshoot. E.g. bytes 100 and first line "abc": 4, 39, 74, 109,
   so big_len is 109. */
static void make_big(unsigned long bytes, const char *first)
{
    big = malloc(bytes + 64);
    big_len = (unsigned long)snprintf(big, bytes + 64, "%s\n", first);
    for (unsigned long line = 1; big_len < bytes; ++line)
        big_len += (unsigned long)snprintf(big + big_len, bytes + 64 - big_len, "padding row %06lu of a long paste\n",
                                           line);
    /* Pieces well below the smallest largest request. */
    piece_len = 64 * 1024;
}

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    /* Each mode must come with exactly its own argument count. */
    if (!(strcmp(mode, "manager") == 0 && argc == 2) && !(strcmp(mode, "silent") == 0 && argc == 2) &&
        !(strcmp(mode, "incr") == 0 && argc == 4)) {
        fprintf(stderr, "usage: x11_clip_peer manager | incr BYTES FIRST-LINE | silent\n");
        return 2;
    }
    /* A NULL name opens the display named by the DISPLAY variable. */
    dpy = XOpenDisplay(NULL);
    if (!dpy) {
        fprintf(stderr, "x11_clip_peer: cannot open the display\n");
        return 1;
    }
    CLIPBOARD = XInternAtom(dpy, "CLIPBOARD", False);
    CLIPBOARD_MANAGER = XInternAtom(dpy, "CLIPBOARD_MANAGER", False);
    SAVE_TARGETS = XInternAtom(dpy, "SAVE_TARGETS", False);
    TARGETS = XInternAtom(dpy, "TARGETS", False);
    INCR = XInternAtom(dpy, "INCR", False);
    UTF8_STRING = XInternAtom(dpy, "UTF8_STRING", False);
    TEXT = XInternAtom(dpy, "TEXT", False);
    MULTIPLE = XInternAtom(dpy, "MULTIPLE", False);
    TIMESTAMP = XInternAtom(dpy, "TIMESTAMP", False);
    PROP = XInternAtom(dpy, "_CLIP_PEER", False);
    /* Never mapped; selection ownership and conversions need a window, not a visible one. */
    self = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
    /* Needed for our own INCR reads, which wait for new values of PROP. */
    XSelectInput(dpy, self, PropertyChangeMask);

    XEvent ev;
    if (strcmp(mode, "manager") == 0) {
        own(CLIPBOARD_MANAGER);
        ready("ready");
        /* A timeout of -1 with never keeps handling events until the process is killed. */
        wait_event(&ev, -1, never, NULL, manager_event);
    } else if (strcmp(mode, "incr") == 0) {
        make_big(strtoul(argv[2], NULL, 10), argv[3]);
        own(CLIPBOARD);
        ready("ready");
        wait_event(&ev, -1, never, NULL, incr_event);
    } else {
        own(CLIPBOARD);
        ready("ready");
        /* With no handler, requests are read and dropped, so no SelectionNotify is ever sent. */
        wait_event(&ev, -1, never, NULL, NULL);  /* read, and never answer */
    }
    return 0;
}
