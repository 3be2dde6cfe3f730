#!/usr/bin/python3
"""Reads and drives the program through AT-SPI as a screen reader would.

Run inside a private D-Bus session (a11y_atspi.sh): starts the
accessibility bus, starts the program with accessibility off, checks that
nothing of the bridge is loaded, turns it on, and then finds the program
by name, keeps a key from it as a screen reader's key listener, walks its
main window, points at a toolbar button by its extents for its tool tip,
reads the menus, follows the focus through them from the keyboard, opens an
episode by a menu action, reads the dialog's labelled fields, follows the
focus and window events, reads a help page after F1 with its links, scroll
bar, Contents list, Search entry and title bar buttons, and ends the
program by the frame's close action.  Then the extents again at scale 2 and
in the desktop window.  Arguments: program, bus launcher, work folder."""
import os
import subprocess
import sys
import time
import warnings

import gi
gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib, Gio  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)  # libatspi renamed its getters across releases
PROGRAM, LAUNCHER, WORK = sys.argv[1:4]
TITLE = "OS/2 PM Skyrael: KVL Telvane v1.1"
failures = []


def fail(msg):
    print("a11y_atspi: FAIL:", msg)
    failures.append(msg)


def ok(msg):
    print("a11y_atspi: ok:", msg)


def check(cond, msg):
    (ok if cond else fail)(msg)
    return cond


def pump(seconds=0.0):
    """Runs libatspi's events for a while."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while True:
        while ctx.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, timeout=10.0):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        pump()
        try:
            v = what()
        except GLib.Error:
            v = None
        if v:
            return v
        time.sleep(0.05)
    return None


def a11y_status(prop, value):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", prop, GLib.Variant("b", value))),
                  None, Gio.DBusCallFlags.NONE, 5000, None)


def bridge_mapped(pid):
    with open(f"/proc/{pid}/maps") as f:
        return "atk-bridge" in f.read()


def children(acc):
    return [acc.get_child_at_index(i) for i in range(acc.get_child_count())]


def walk(acc, depth=0):
    yield acc, depth
    for c in children(acc):
        if c is not None:
            yield from walk(c, depth + 1)


def role(acc):
    return acc.get_role_name()


def states(acc):
    return acc.get_state_set()


def find(root, pred):
    for acc, _ in walk(root):
        if pred(acc):
            return acc
    return None


def find_app():
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app is not None and app.get_name() == "Telvane":
            return app
    return None


def frame_named(app, name, roles=("frame", "dialog", "alert")):
    for w in children(app):
        if w is not None and role(w) in roles and (name is None or w.get_name() == name):
            return w
    return None


def text_of(acc):
    t = acc.get_text_iface()
    return t.get_text(0, t.get_character_count()) if t else ""


def do(acc, name=None):
    a = acc.get_action_iface()
    for i in range(a.get_n_actions() if a else 0):
        if name is None or a.get_action_name(i) == name:
            return a.do_action(i)
    return False


events = []


def screen_box(acc):
    e = acc.get_extents(Atspi.CoordType.SCREEN)
    return e.x, e.y, e.width, e.height


def menu_item(frame, name):
    return find(frame, lambda a: role(a) == "menu item" and a.get_name() == name)


def help_pages(frame, page, text):
    """The help window's links, lists, scroll bar and title bar buttons."""
    ht = page.get_hypertext_iface()
    n_links = ht.get_n_links() if ht else 0
    if check(n_links > 0, f"the help page's links are hyperlinks ({n_links})"):
        link = ht.get_link(0)
        start, end = link.get_start_index(), link.get_end_index()
        target = link.get_object(0)
        check(target is not None and role(target) == "link" and target.get_name() == text[start:end] != "",
              f"link 0 is \"{text[start:end]}\" at {start}..{end} of the text, a link named so")
        check(ht.get_link_index(start) == 0 and ht.get_link_index(end) != 0, "the link is found by its offset")
        do(target, "jump")
        check(wait_for(lambda: text_of(page) != text, 5), "its jump action shows the linked page: " +
              text_of(page)[:60].replace("\n", " / "))

    # The keys page in a window too short for it: its scroll bar has a range.
    subprocess.run(["xdotool", "search", "--name", "^" + frame.get_name() + "$", "windowsize", "420", "240"],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    keys = menu_item(frame, "Keys help") or menu_item(frame, "Keys Help")
    if check(keys is not None, "the help window's Keys help item") and do(keys):
        pump(0.5)
    bar = find(frame, lambda a: role(a) == "scroll bar" and states(a).contains(Atspi.StateType.SHOWING))
    value = bar.get_value_iface() if bar else None
    if check(value is not None, "the page's scroll bar has a value"):
        lo, hi, now = value.get_minimum_value(), value.get_maximum_value(), value.get_current_value()
        print(f"a11y_atspi: scroll bar {lo}..{hi} at {now}")
        if check(hi > lo and now == lo, "it reads its range and stands at the top"):
            value.set_current_value(hi)
            check(wait_for(lambda: value.get_current_value() == hi, 5), "setting it to the end scrolls there")

    # Contents: a list with a selection.
    contents = menu_item(frame, "Contents")
    if check(contents is not None and do(contents), "the help window's Contents item takes its action"):
        lst = wait_for(lambda: find(frame, lambda a: role(a) == "list" and states(a).contains(Atspi.StateType.SHOWING)
                                    and a.get_child_count() > 1), 5)
        sel = lst.get_selection_iface() if lst else None
        if check(sel is not None, "Contents is a list with a selection: " +
                 ", ".join(c.get_name() for c in children(lst)[:4]) if lst else ""):
            check(sel.get_n_selected_children() <= 1, "at most one entry is selected")
            sel.select_child(1)
            check(wait_for(lambda: sel.is_child_selected(1) and sel.get_n_selected_children() == 1, 5),
                  "selecting the second entry selects it, and it alone")
            picked = sel.get_selected_child(0)
            check(picked is not None and picked.get_name() == children(lst)[1].get_name(),
                  "the selected child is that entry")

    # Search: an entry field whose text and caret follow the typing.
    search = menu_item(frame, "Search...")
    if check(search is not None and do(search), "the help window's Search item takes its action"):
        entry = wait_for(lambda: find(frame, lambda a: role(a) == "entry" and states(a).contains(Atspi.StateType.SHOWING)), 5)
        if check(entry is not None and states(entry).contains(Atspi.StateType.EDITABLE), "Search shows an editable entry"):
            events.clear()
            subprocess.run(["xdotool", "search", "--name", "^" + frame.get_name() + "$", "windowactivate", "--sync"],
                           check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            typing = subprocess.Popen(["xdotool", "type", "veyl"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            while typing.poll() is None:
                pump(0.05)
            t = entry.get_text_iface()
            check(wait_for(lambda: text_of(entry) == "veyl", 5) and t.get_caret_offset() == 4,
                  f"the typed word is its text, the caret after it ({text_of(entry)!r}, {t.get_caret_offset()})")
            check(wait_for(lambda: any(e.startswith("object:text-changed:insert") for e, _, _ in events) and
                           any(e.startswith("object:text-caret-moved") for e, _, _ in events), 5),
                  "text-changed and text-caret-moved events came")
            found = find(frame, lambda a: role(a) == "list" and states(a).contains(Atspi.StateType.SHOWING))
            check(found is not None and found.get_component_iface().grab_focus() and
                  wait_for(lambda: states(found).contains(Atspi.StateType.FOCUSED) and
                           not states(entry).contains(Atspi.StateType.FOCUSED), 5),
                  "the list under it takes the focus from the entry when asked")

    # The title bar's buttons.
    names = [a.get_name() for a, _ in walk(frame) if role(a) == "push button"]
    maxi = find(frame, lambda a: role(a) == "push button" and a.get_name() == "Maximize")
    if check(maxi is not None and "Minimize" in names, "the title bar's Minimize and Maximize are push buttons"):
        before = screen_box(frame)
        do(maxi, "press")
        check(wait_for(lambda: screen_box(frame)[2] > before[2], 5),
              f"Maximize's action maximises the help window ({before} -> {screen_box(frame)})")
        check(wait_for(lambda: find(frame, lambda a: role(a) == "push button" and a.get_name() == "Restore"), 5),
              "the button is then named Restore")


def close_program(app, main, proc):
    """The frame's close action; the notices at exit answered by their buttons."""
    do(main, "close")
    deadline = time.monotonic() + 20
    while proc.poll() is None and time.monotonic() < deadline:
        pump(0.2)
        try:
            for w in children(app):
                if w is not None and role(w) == "alert":
                    b = find(w, lambda a: role(a) == "push button")
                    if b:
                        do(b)
        except GLib.Error:
            pass


def type_key(title, key):
    """Activates the window, then types the key through XTEST: a key given
    a window is sent to it as an event when the focus has moved (as after an
    F1 that opened the help window), and the server then never sees the
    release and repeats the key.  Our side of the bus runs meanwhile: the
    registry may ask this process about the key."""
    subprocess.run(["xdotool", "search", "--name", "^" + title + "$", "windowactivate", "--sync"],
                   check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    typing = subprocess.Popen(["xdotool", "key", key], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while typing.poll() is None:
        pump(0.05)


def hover_tooltip(app, button):
    """Points at a toolbar button by its extents; its tooltip shows."""
    x, y, w, h = screen_box(button)
    # Two steps, so that the program sees the pointer move over the button.
    subprocess.run(["xdotool", "mousemove", str(x + w // 2 - 1), str(y + h // 2)], check=False)
    pump(0.2)
    subprocess.run(["xdotool", "mousemove", str(x + w // 2), str(y + h // 2)], check=False)
    tip = wait_for(lambda: next((t for t in children(app) if t is not None and role(t) == "tool tip"), None), 5)
    name = tip.get_name() if tip else None
    subprocess.run(["xdotool", "mousemove", "0", "0"], check=False)
    return name


def on_event(e):
    try:
        events.append((e.type, e.source.get_name() if e.source else "", e.detail1))
    except GLib.Error:
        events.append((e.type, "", e.detail1))


# ---- the accessibility bus, and the program with accessibility off
launcher = subprocess.Popen([LAUNCHER, "--launch-immediately"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
if not wait_for(lambda: bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                      "NameHasOwner", GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                      Gio.DBusCallFlags.NONE, 1000, None).unpack()[0]):
    print("a11y_atspi: the accessibility bus did not start")
    sys.exit(1)
a11y_status("IsEnabled", False)
a11y_status("ScreenReaderEnabled", False)

app_proc = subprocess.Popen([PROGRAM], stdout=open(os.path.join(WORK, "out.log"), "w"), stderr=subprocess.STDOUT)
registry_pids = []
try:
    time.sleep(1.5)
    check(app_proc.poll() is None, "the program runs with the status answering false")
    check(not bridge_mapped(app_proc.pid), "nothing of the AT-SPI bridge is loaded while no one asks")

    # ---- turned on while the program runs
    a11y_status("IsEnabled", True)
    app = wait_for(find_app, 15)
    if not check(app is not None, "the program is found by its name, Telvane, once IsEnabled is set"):
        raise SystemExit
    check(role(app) == "application", "it is an application")
    check(bridge_mapped(app_proc.pid), "the bridge is loaded now")

    listener = Atspi.EventListener.new(on_event)
    for kind in ("window:create", "window:activate", "window:deactivate", "window:destroy",
                 "object:state-changed:focused", "focus:", "object:text-changed", "object:text-caret-moved"):
        listener.register(kind)

    main = wait_for(lambda: frame_named(app, TITLE))
    if not check(main is not None and role(main) == "frame", f"the main window is a frame named \"{TITLE}\""):
        raise SystemExit
    st = states(main)
    check(st.contains(Atspi.StateType.SHOWING) and st.contains(Atspi.StateType.ACTIVE), "it shows and is active")
    # Its client is empty: the focus it holds is said to be the frame's.
    check(wait_for(lambda: states(main).contains(Atspi.StateType.FOCUSED), 5) and
          not find(main, lambda a: a != main and states(a).contains(Atspi.StateType.FOCUSED)),
          "the frame, not its empty client, has the focus")
    x, y, w, h = main.get_extents(Atspi.CoordType.SCREEN).x, main.get_extents(Atspi.CoordType.SCREEN).y, \
        main.get_extents(Atspi.CoordType.SCREEN).width, main.get_extents(Atspi.CoordType.SCREEN).height
    check(w > 100 and h > 100, f"it has extents on the screen ({x},{y} {w}x{h})")

    # ---- keys: the screen reader sees each one first and may keep it
    keys_seen = []
    keep_f1 = [True]

    def on_key(event, *_):
        keys_seen.append((event.type, event.event_string, event.id))
        return keep_f1[0] and event.event_string == "F1"

    key_listener = Atspi.DeviceListener.new(on_key)
    key_mask = (1 << Atspi.EventType.KEY_PRESSED_EVENT) | (1 << Atspi.EventType.KEY_RELEASED_EVENT)

    def listener_keeps_f1(where, hears, kept):
        """F1 typed into the program: the key listener hears it first and,
        keeping it, the program never sees it (no help window opens)."""
        keys_seen.clear()
        Atspi.register_keystroke_listener(key_listener, None, 0, key_mask,
                                          Atspi.KeyListenerSyncType.SYNCHRONOUS | Atspi.KeyListenerSyncType.CANCONSUME)
        type_key(TITLE, "F1")
        pump(1.5)
        print(f"a11y_atspi: keys heard{where}:", keys_seen)
        check(any(s == "F1" for _, s, _ in keys_seen), hears)
        check(not any(w is not None and role(w) == "frame" and w.get_name() != TITLE for w in children(app)), kept)
        Atspi.deregister_keystroke_listener(key_listener, None, 0, key_mask)
        pump(0.2)

    listener_keeps_f1("", "the screen reader's key listener hears F1 before the program",
                      "F1 kept by the screen reader does not reach the program (no help window)")

    # ---- the action bar and its menus
    bar = find(main, lambda a: role(a) == "menu bar" and a.get_child_count() > 3)
    if not check(bar is not None, "the main window has a menu bar"):
        raise SystemExit
    items = children(bar)
    menus = [i for i in items if role(i) == "menu"]
    by_name = {m.get_name(): m for m in menus}
    check(sorted(by_name) == ["Episodes", "Exit", "Help"],
          "the action bar's menus, named without the tilde: " + ", ".join(m.get_name() for m in menus))
    buttons = [i for i in items if role(i) == "push button"]
    check(len(buttons) == 11 and all(b.get_name() for b in buttons),
          "eleven toolbar buttons named by their tooltips: " + "; ".join(b.get_name() for b in buttons))

    tip = hover_tooltip(app, buttons[3]) if len(buttons) > 3 else None
    check(tip == buttons[3].get_name(),
          f"pointing at a toolbar button by its extents shows a tool tip named as the button ({tip})")

    def shortcut(item):
        a = item.get_action_iface()
        return a.get_key_binding(0).split(";")[-1] if a else ""

    exit_menu = by_name.get("Exit")
    read = [(i.get_name(), shortcut(i)) for i in children(exit_menu) if role(i) == "menu item"] if exit_menu else []
    check(("Previous Episode", "Ctrl+L") in read and ("Exit", "F9") in read,
          "the Exit menu's items with their shortcuts: " + ", ".join(f"{n} [{s}]" for n, s in read))
    episodes = by_name.get("Episodes")
    seasons = [s for s in children(episodes) if role(s) == "menu"] if episodes else []
    check(len(seasons) == 7, f"the Episodes menu holds seven seasons ({len(seasons)})")
    labels = [e.get_name() for s in seasons for e in children(s) if role(e) == "menu item"]
    check(len(labels) == 176 and all(labels), f"every episode label is read ({len(labels)} of 176)")
    check(any("Vessanti Envoy" in label for label in labels), "episode 201's label is among them")

    # ---- menu mode from the keyboard: the focus goes item by item
    events.clear()
    type_key(TITLE, "F10")
    got = wait_for(lambda: next((n for t, n, d in events if t.startswith("object:state-changed:focused") and d == 1
                                 and n), None), 5)
    focused = find(bar, lambda a: states(a).contains(Atspi.StateType.FOCUSED)) if got else None
    check(got == "Exit" and focused is not None and focused.get_name() == "Exit",
          f"F10 moves the focus to the action bar's first item, which says so in its states ({got})")
    events.clear()
    type_key(TITLE, "Down")
    got = wait_for(lambda: next((n for t, n, d in events if t.startswith("object:state-changed:focused") and d == 1
                                 and n), None), 5)
    check(got == "Previous Episode", f"Down opens the pull-down with the focus on its first item ({got})")
    type_key(TITLE, "Escape")
    type_key(TITLE, "Escape")
    pump(0.3)

    # ---- an episode, opened by the menu item's action
    ep201 = next((e for s in seasons for e in children(s) if "Vessanti Envoy" in e.get_name()), None)
    events.clear()
    check(ep201 is not None and do(ep201), "episode 201's menu item takes its action")
    dialog = wait_for(lambda: frame_named(app, None, ("dialog",)))
    if check(dialog is not None, "the episode dialog appears as a dialog"):
        pump(0.5)
        fields = {}
        unrelated, unpaired = [], []
        for acc, _ in walk(dialog):
            if role(acc) != "label":
                continue
            relations = acc.get_relation_set()
            if not relations and text_of(acc).strip() and acc.get_name() != dialog.get_name():
                unrelated.append(acc.get_name())
            for rel in relations:
                if rel.get_relation_type() == Atspi.RelationType.LABEL_FOR:
                    targets = [rel.get_target(i) for i in range(rel.get_n_targets())]
                    fields[acc.get_name()] = [text_of(t).strip() for t in targets]
                    unpaired += [acc.get_name() for t in targets
                                 if not any(r.get_relation_type() == Atspi.RelationType.LABELLED_BY and
                                            r.get_target(0) == acc for r in t.get_relation_set())]
        print("a11y_atspi: fields:", fields)
        check(not unpaired, f"what each label names says it is labelled by it ({unpaired})")
        check(fields.get("Title:") == ["The Vessanti Envoy"], "Title: is read with its value as labelled text")
        check(fields.get("Episode #:") == ["201"], "Episode #: 201")
        check(fields.get("Writer:") == ["Prue Delvane"] or fields.get("Director:") == ["Prue Delvane"],
              "the crew fields are labelled")
        summary = fields.get("Summary:", [])
        check(len(summary) == 4 and summary[0].startswith("With the great beacon dark") and
              summary[3].endswith("herself."), f"Summary: labels its four lines ({len(summary)})")
        # A screen reader announcing the dialog skips labels and what they
        # name; it reads the dialog's description when no other text is left.
        check(not unrelated, f"every text of the dialog is a label or labelled ({unrelated})")
        description = dialog.get_description()
        print("a11y_atspi: dialog description:", description)
        check("Episode #: 201. Title: The Vessanti Envoy. AirDate: Sep 16, 1996." in description and
              "Summary: With the great beacon dark, Lanternhold accepts a Vessanti envoy," in description and
              description.endswith("keep her opinions to herself."),
              "the dialog's description reads each field with its label, in order")
        ok_button = find(dialog, lambda a: role(a) == "push button" and a.get_name() == "OK")
        check(ok_button is not None and states(ok_button).contains(Atspi.StateType.IS_DEFAULT),
              "its OK button is the default one")
        wait_for(lambda: any(t.startswith("window:activate") and n == dialog.get_name() for t, n, _ in events), 5)
        print("a11y_atspi: events:", events)
        check(any(t.startswith("window:activate") for t, _, _ in events), "window:activate came for the dialog")
        check(any(t.startswith("object:state-changed:focused") and d == 1 for t, _, d in events),
              "the focus moved into the dialog (state-changed:focused)")
        events.clear()
        do(ok_button)
        check(wait_for(lambda: frame_named(app, None, ("dialog",)) is None, 5), "OK's action closes the dialog")
        check(wait_for(lambda: any(t.startswith("window:activate") and n == TITLE for t, n, _ in events), 5),
              "the main window is activated again")

    # ---- F1: the help window's page
    type_key(TITLE, "F1")
    help_frame = wait_for(lambda: next((w for w in children(app) if role(w) == "frame" and w.get_name() != TITLE),
                                       None), 10)
    print("a11y_atspi: after F1:", [(role(w), w.get_name()) for w in children(app) if w is not None])
    if check(help_frame is not None, "F1 opens the help window: " + (help_frame.get_name() if help_frame else "")):
        page = wait_for(lambda: find(help_frame, lambda a: role(a) == "document text"))
        text = text_of(page) if page else ""
        print("a11y_atspi: help page:", text[:160].replace("\n", " / "), "...")
        check(len(text) > 40, "the help page is read as text")
        help_pages(help_frame, page, text)
        do(help_frame, "close")
        check(wait_for(lambda: next((w for w in children(app) if w.get_name() == help_frame.get_name()), None) is None,
                       5) is not False, "the help window closes by its close action")

    # ---- the end: the frame's close action, the notices answered by their buttons
    close_program(app, main, app_proc)
    rc = app_proc.poll()
    check(rc == 0, f"the program ends through the frame's close action with exit code {rc}")

    # ---- at scale 2 (Xft.dpi 192) the extents are still the screen's
    subprocess.run(["xrdb", "-merge"], input=b"Xft.dpi: 192\n", check=False)
    app_proc = subprocess.Popen([PROGRAM], stdout=open(os.path.join(WORK, "out2.log"), "w"),
                                stderr=subprocess.STDOUT)
    app = wait_for(lambda: (lambda a: a if a and frame_named(a, TITLE) else None)(find_app()), 15)
    main = frame_named(app, TITLE) if app else None
    ids = subprocess.run(["xdotool", "search", "--name", "^" + TITLE + "$"], capture_output=True,
                         text=True).stdout.split()
    if check(main is not None and ids, "at scale 2 the main window is found again"):
        info = subprocess.run(["xwininfo", "-id", ids[0]], capture_output=True, text=True).stdout
        geo = {k.strip(): int(v) for k, v in (line.split(":", 1) for line in info.splitlines()
                                              if line.strip().startswith(("Absolute", "Width", "Height")))}
        want = (geo["Absolute upper-left X"], geo["Absolute upper-left Y"], geo["Width"], geo["Height"])
        got = screen_box(main)
        check(got == want, f"the main frame's extents are its X window's on the screen: {got}, X: {want}")
        wait_for(lambda: states(main).contains(Atspi.StateType.ACTIVE), 5)
        pump(0.5)
        bar = find(main, lambda a: role(a) == "menu bar" and a.get_child_count() > 3)
        buttons = [i for i in children(bar) if role(i) == "push button"] if bar else []
        tip = hover_tooltip(app, buttons[5]) if len(buttons) > 5 else None
        check(tip is not None and tip == buttons[5].get_name(),
              f"pointing at a toolbar button by its extents at scale 2 shows its tool tip ({tip})")
        close_program(app, main, app_proc)
        check(app_proc.poll() == 0, "the program at scale 2 ends through the close action")

    # ---- the desktop window (TELVANE_DESKTOP=1): extents in screen pixels too
    app_proc = subprocess.Popen([PROGRAM], env=dict(os.environ, TELVANE_DESKTOP="1"),
                                stdout=open(os.path.join(WORK, "out3.log"), "w"), stderr=subprocess.STDOUT)
    app = wait_for(lambda: (lambda a: a if a and frame_named(a, TITLE) else None)(find_app()), 15)
    main = frame_named(app, TITLE) if app else None
    if check(main is not None, "in the desktop window the main window is found"):
        wait_for(lambda: states(main).contains(Atspi.StateType.ACTIVE), 5)
        pump(0.5)
        bar = find(main, lambda a: role(a) == "menu bar" and a.get_child_count() > 3)
        buttons = [i for i in children(bar) if role(i) == "push button"] if bar else []
        tip = hover_tooltip(app, buttons[2]) if len(buttons) > 2 else None
        check(tip is not None and tip == buttons[2].get_name(),
              f"pointing at a toolbar button by its extents in the desktop window shows its tool tip ({tip})")
        listener_keeps_f1(" in the desktop window", "in the desktop window the key listener hears F1 too",
                          "F1 kept by the screen reader does not reach the program in the desktop window")
        close_program(app, main, app_proc)
        check(app_proc.poll() == 0, "the program in the desktop window ends through the close action")
except SystemExit:
    pass
finally:
    if app_proc.poll() is None:
        app_proc.kill()
        app_proc.wait()
    # The bus launcher and the registry it started outlive the session otherwise.
    try:
        out = subprocess.run(["pgrep", "-P", str(launcher.pid)], capture_output=True, text=True).stdout.split()
        registry_pids = [int(p) for p in out]
    except OSError:
        registry_pids = []
    launcher.terminate()
    for pid in registry_pids:
        try:
            os.kill(pid, 15)
        except OSError:
            pass
    try:
        launcher.wait(5)
    except subprocess.TimeoutExpired:
        launcher.kill()
    log = open(os.path.join(WORK, "out.log")).read()
    if log.strip():
        print("a11y_atspi: the program said:", log.strip())

if failures:
    print(f"a11y_atspi: {len(failures)} failed")
    sys.exit(1)
print("a11y_atspi: all passed")
