/*
 * Holds the single running desktop and carries out its class registry, invalidation, scrolling,
 * painting setup and presentation. Desktop::start builds one through init, which opens the
 * backend, sizes the screen unless host windows take over, and builds the window tree; stop
 * destroys it. Most methods branch on two modes. On one framebuffer everything draws into the
 * screen's own pixels. With host windows each top-level window draws into a surface of its own, in
 * coordinates offset by its device rectangle. Painted or scrolled areas are marked on the screen,
 * and present() hands them to the backend or the host windows.
 */
#include "core/desktop.h"

#include <algorithm>
#include <utility>

#include "core/class_handle.h"
#include "core/host_windows.h"
#include "core/trace.h"
#include "gfx/font.h"

namespace pm {

namespace {
// The one desktop, null before start and after stop, when current() and lookup() return null.
std::unique_ptr<Desktop> g_desktop;
std::string g_startError;  // why the last start failed

// Root window procedure: fills whatever area the paint asks for with the desktop background colour
// and leaves every other message to the default procedure.
MRESULT EXPENTRY DesktopWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &r);
        WinFillRect(hps, &r, SYSCLR_BACKGROUND);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
}  // namespace

Desktop* Desktop::current() { return g_desktop.get(); }

const std::string& Desktop::startError() { return g_startError; }

bool Desktop::start(std::unique_ptr<Backend> backend, const ControlHooks& hooks) {
    // A second start keeps the running desktop, and the backend passed in is destroyed with its
    // unique_ptr.
    if (g_desktop) return true;
    g_startError.clear();
    std::string& error = g_startError;
    if (!backend) {
        error = "no display backend is available";
        return false;
    }
    struct Constructible : Desktop {};
    std::unique_ptr<Desktop> d = std::make_unique<Constructible>();
    d->backend_ = std::move(backend);
    // On failure the half-built desktop is destroyed here and g_desktop stays null, with the
    // reason left in g_startError.
    if (!d->init(error)) return false;
    g_desktop = std::move(d);
    // Hooks are stored only after g_desktop is set, so registerClasses already finds the desktop
    // through current().
    g_desktop->controls_ = hooks;
    if (hooks.registerClasses) hooks.registerClasses(*g_desktop);
    return true;
}

void Desktop::stop() { g_desktop.reset(); }

Desktop::~Desktop() { tree_.reset(); }  // windows first: they point at classes and run state

bool Desktop::init(std::string& error) {
    // Without any face every text would be blank: refuse before the screen opens.
    error = gfx::FontCache::instance().missingFontsMessage();
    // An empty message means every face was found.
    if (!error.empty()) return false;
    int w = 0, h = 0;
    // open fills w and h with the desktop size, or error with the reason.
    if (!backend_->open(w, h, error)) return false;
    hostWindows_ = backend_->hostWindows();
    // Drawing is logged only while the host replays drawing; present() stops logging once it no
    // longer does.
    if (hostWindows_ && hostWindows_->replaysDrawing()) screen_.startLogDrawing();
    // With host windows nothing shows the desktop itself: it is never
    // painted, and each top-level window draws into a surface of its own.
    if (!hostWindows_ && !backend_->provideFramebuffer(screen_.framebuffer(), w, h)) screen_.resize(w, h);
    // The tree gets the full desktop size even with host windows, where init never sizes the
    // screen's framebuffer.
    tree_ = std::make_unique<WindowTree>(w, h, DesktopWndProc);
    if (hostWindows_) {
        // The root's pending update is emptied, since with host windows nothing paints the desktop
        // itself; invalidate never adds to it in that mode either.
        tree_->root().update = gfx::Region();
        tree_->setTopLevelsApart(true);
    }
    // resizeScreen reads the work areas again whenever the desktop size changes.
    refreshWorkAreas();
    return true;
}

void Desktop::setError(ULONG code, std::string text) {
    lastError_ = code;
    lastErrorText_ = std::move(text);
}

// Returns the last error code and resets it to 0, so a second call with no new error returns 0.
ULONG Desktop::takeLastError() { return std::exchange(lastError_, 0); }

// Counts failCreations_ down: while it is positive each call reports a failure and uses one up.
// For example, 2 makes the next two calls true and the third false.
bool Desktop::creationFails() {
    if (failCreations_ <= 0) return false;
    --failCreations_;
    return true;
}

// An unknown handle also records PMERR_INVALID_HWND; with no desktop at all it returns null and
// records nothing.
Window* lookup(HWND hwnd) {
    Desktop* d = Desktop::current();
    if (!d) return nullptr;
    Window* w = d->window(hwnd);
    if (!w) d->setError(PMERR_INVALID_HWND, "invalid window handle");
    return w;
}

// ---------------------------------------------------------------- classes

const WindowClass* Desktop::findClass(PCSZ name) const {
    if (!name) return nullptr;
    // A predefined number matches only a class registered with that code, and a string matches
    // only a class with code 0 and an equal name, so a named class never matches a predefined
    // number.
    const bool predefined = isPredefinedClass(name);
    for (const auto& c : classes_) {
        if (predefined) {
            if (c.code == reinterpret_cast<uintptr_t>(name)) return &c;
        } else if (c.code == 0 && c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

bool Desktop::registerClass(WindowClass cls) {
    for (auto& c : classes_) {
        // A class with a code replaces one with the same code; a class without one replaces a
        // codeless class of equal name. Registration never fails.
        if ((cls.code && c.code == cls.code) || (!cls.code && !c.code && c.name == cls.name)) {
            c = std::move(cls);  // re-registration replaces the procedure
            return true;
        }
    }
    classes_.push_back(std::move(cls));
    return true;
}

bool isOfClass(const Window* w, PCSZ code) {
    // Compares codes as numbers; a class registered without a code never matches a predefined
    // number, since those are never 0.
    return w && w->cls && w->cls->code == reinterpret_cast<uintptr_t>(code);
}

// ---------------------------------------------------------------- painting

void Desktop::freeGraveyard() {
    // Unlinked windows are freed only while sendDepth_ is 0; otherwise they wait for a later call.
    if (sendDepth_ == 0) tree_->freeUnlinked();
}

void Desktop::resizeScreen(int width, int height) {
    // Same choice as init: with host windows the screen's own framebuffer is never resized.
    if (!hostWindows_ && !backend_->provideFramebuffer(screen_.framebuffer(), width, height))
        screen_.resize(width, height);
    tree_->resize(width, height);
    refreshWorkAreas();
}

void Desktop::refreshWorkAreas() { workAreas_.set(backend_->workAreas(), width(), height()); }

void Desktop::invalidate(Window& w, const gfx::Region& deviceArea, bool includeChildren) {
    // Only the part of the area the window actually shows joins its update.
    gfx::Region vis = visibleRegion(w);
    vis.intersect(deviceArea);
    // With host windows the root never collects an update, keeping the empty region init gave it.
    if (!vis.empty() && !(hostWindows_ && &w == &tree_->root())) {
        w.update.add(vis);
        w.eraseOnPaint = true;
    }
    // Children are visited whether or not the parent got any area, each clipped by its own visible
    // region; hidden children and their subtrees are skipped.
    if (includeChildren)
        for (Window* c : w.children)
            if (c->visible()) invalidate(*c, deviceArea, true);
}

void Desktop::expose(const gfx::Region& deviceArea) {
    if (deviceArea.empty()) return;
    invalidate(tree_->root(), deviceArea, true);
}

void Desktop::exposeWithin(Window* top, const gfx::Region& deviceArea) {
    // On one framebuffer the whole tree under the area is invalidated; with host windows only the
    // given top-level is, and null, the root or an empty area does nothing.
    if (!hostWindows_) return expose(deviceArea);
    if (top && top != &tree_->root() && !deviceArea.empty()) invalidate(*top, deviceArea, true);
}

void Desktop::topLevelChanged(Window& top, const gfx::Rect& before, bool wasShowing, bool newPixels) {
    if (!isShowing(&top)) return;
    const gfx::Rect now = deviceRect(top);
    // A new surface, or a window that was not showing before, needs all of itself painted.
    if (newPixels || !wasShowing) return invalidate(top, gfx::Region(now), true);
    // Moved: the surface moves along; what lay off the desktop before and
    // lies on it now was never painted.
    const gfx::Rect desk = deviceRect(tree_->root());
    gfx::Region fresh(now.intersected(desk));
    // Example: a window 100 wide moved from x0 -40 to x0 10 on a desktop starting at 0. Its old
    // columns 0..60 on the desktop now lie at 50..110, so only 10..50 are fresh.
    fresh.subtract(before.intersected(desk).translated(now.x0 - before.x0, now.y0 - before.y0));
    if (!fresh.empty()) invalidate(top, fresh, true);
}

void Desktop::markPainted(HWND hwnd, const gfx::Region& targetArea) {
    // When paintChecks_ collects the area nothing is marked now; endPaintCheck later marks what
    // the check reports as changed.
    if (paintChecks_.collect(hwnd, targetArea)) return;
    if (!hostWindows_) return screen_.markChanged(targetArea);
    // With host windows the area is marked against the top-level's surface, and a window with no
    // top-level marks nothing.
    if (Window* top = topLevelOf(window(hwnd))) screen_.markChanged(top->hwnd, targetArea);
}

void Desktop::beginPaintCheck(Window& w, const gfx::Region& deviceClip) {
    // On one framebuffer the host copies what changed on this machine, at
    // about the cost of comparing it: only host windows, whose pixels go to
    // a display server, are checked.
    if (deviceClip.empty() || !hostWindows_) return;
    Window* top = topLevelOf(&w);
    const gfx::Framebuffer* surface = top ? screen_.findSurface(top->hwnd) : nullptr;
    // No check runs unless the top-level already has a surface that has been shown.
    if (!surface || !screen_.shown(top->hwnd)) return;
    const gfx::Rect tr = deviceRect(*top);
    gfx::Region clip = deviceClip;
    // The clip moves into surface coordinates, whose 0,0 is the top-level's device origin.
    clip.translate(-tr.x0, -tr.y0);
    paintChecks_.begin(w.hwnd, top->hwnd, *surface, clip);
}

void Desktop::endPaintCheck(HWND hwnd) {
    auto surfaceOf = [this](HWND top) { return screen_.shown(top) ? screen_.findSurface(top) : nullptr; };
    auto mark = [this](HWND top, const gfx::Region& changed) { screen_.markChanged(top, changed); };
    // A handle ends that window's check and 0 ends every open one; surfaceOf gives null for a
    // surface not yet shown.
    if (hwnd) {
        if (auto r = paintChecks_.end(hwnd, surfaceOf)) mark(r->top, r->changed);
    } else {
        paintChecks_.endAll(surfaceOf, mark);
    }
}

// Returns the device area the window must repaint: the visible part of the area that received no
// moved pixels.
gfx::Region Desktop::scroll(Window& w, const gfx::Rect& deviceArea, int dx, int dy) {
    gfx::Region vis = visibleRegion(w);
    vis.intersect(deviceArea);
    // The pending update moves with the pixels.
    gfx::Region pending = w.update.intersected(deviceArea);
    // Pending update inside the area shifts by dx, dy and is clipped back to the area; update
    // outside it stays put.
    if (!pending.empty()) {
        w.update.subtract(deviceArea);
        pending.translate(dx, dy);
        pending.intersect(deviceArea);
        w.update.add(pending);
    }
    // Pixels move where both their source and their place are the window's own.
    gfx::Region moved = vis;
    // Example: visible 0..100 in x and dx 10: moved is 10..100, and rest, 0..10, must be
    // repainted.
    moved.translate(dx, dy);
    moved.intersect(vis);
    gfx::Region rest = vis;
    rest.subtract(moved);
    // With no shift, moved equals vis and rest is empty; with nothing to move, rest is all of vis.
    if (moved.empty() || (dx == 0 && dy == 0)) return rest;
    // An open check would compare with pixels that are no longer where they were.
    endPaintCheck(0);
    Window* top = hostWindows_ ? topLevelOf(&w) : nullptr;
    if (hostWindows_ && !top) return rest;  // the desktop itself shows nowhere
    const gfx::Rect tr = top ? deviceRect(*top) : gfx::Rect{};
    gfx::Framebuffer* target =
        top ? &screen_.surface(top->hwnd, tr.width(), tr.height(), *backend_) : &screen_.framebuffer();
    // From here moved is in target coordinates, meaning device coordinates less the top-level's
    // origin.
    moved.translate(-tr.x0, -tr.y0);
    const gfx::Region wanted = moved;
    // Only pixels whose source and place both lie inside the target are moved; the others, back in
    // device coordinates, join the area to repaint.
    moved.intersect(target->bounds().intersected(target->bounds().translated(dx, dy)));
    if (gfx::Region lost = wanted; (lost.subtract(moved), !lost.empty())) {
        lost.translate(tr.x0, tr.y0);
        rest.add(lost);
    }
    // Sources may overlap other rectangles' places: all are read first.
    const auto stride = static_cast<size_t>(target->width());
    std::vector<uint32_t> held;
    // Every source row, read from x - dx and y - dy, goes into held before any write, so no read
    // sees a pixel already overwritten.
    for (const gfx::Rect& r : moved.rects())
        for (int y = r.y0; y < r.y1; ++y) {
            const uint32_t* src = target->pixels() + static_cast<size_t>(y - dy) * stride + (r.x0 - dx);
            held.insert(held.end(), src, src + r.width());
        }
    const uint32_t* from = held.data();
    // Writes in the same rectangle and row order as the reads, so from walks held in step.
    for (const gfx::Rect& r : moved.rects())
        for (int y = r.y0; y < r.y1; ++y, from += r.width())
            std::copy_n(from, r.width(), target->pixels() + static_cast<size_t>(y) * stride + r.x0);
    // The top-level's draw log, if it has one, is told of each moved rectangle.
    if (gfx::DrawLog* log = top ? screen_.drawLog(top->hwnd) : nullptr)
        for (const gfx::Rect& r : moved.rects()) log->pixels(r);
    // One framebuffer marks the moved area changed. A shown host window that can copy gets the
    // move by dx, dy instead, and any other gets a change.
    if (!top)
        screen_.markChanged(moved);
    else if (hostWindows_->canCopy() && screen_.shown(top->hwnd))
        screen_.markCopied(top->hwnd, moved, dx, dy);
    else
        screen_.markChanged(top->hwnd, moved);
    return rest;
}

namespace {
// Depth-first in child order: a hidden window hides its whole subtree, and a window with a pending
// update comes before its children.
Window* firstDirty(Window* w) {
    if (!w->visible()) return nullptr;
    if (!w->update.empty()) return w;
    for (Window* c : w->children)
        if (Window* d = firstDirty(c)) return d;
    return nullptr;
}
}  // namespace

Window* Desktop::nextToPaint(HWND filter) {
    // With no filter, returns the first dirty window in the tree; with one, returns only that
    // window, and only while it shows and is dirty.
    if (!filter) return firstDirty(&tree_->root());
    Window* w = window(filter);
    return w && isShowing(w) && !w->update.empty() ? w : nullptr;
}

HPS Desktop::createPS(Window& w, const gfx::Region& deviceClip, bool fromBeginPaint) {
    const gfx::Rect dr = deviceRect(w);
    // On one framebuffer the PS draws at the window's device origin with the given clip.
    if (!hostWindows_)
        return screen_.createPS(w.hwnd, w.cy, screen_.framebuffer(), gfx::Point{dr.x0, dr.y0}, deviceClip,
                                fromBeginPaint);
    // With host windows the root has no top-level and its PS gets an empty clip, so nothing drawn
    // through it lands.
    Window* top = topLevelOf(&w);
    if (!top)  // the desktop itself shows nowhere
        return screen_.createPS(w.hwnd, w.cy, screen_.framebuffer(), gfx::Point{dr.x0, dr.y0}, gfx::Region(),
                                fromBeginPaint);
    const gfx::Rect tr = deviceRect(*top);
    // Creates or fetches the top-level's surface at its current size; the PS origin and clip are
    // made relative to it.
    gfx::Framebuffer& surface = screen_.surface(top->hwnd, tr.width(), tr.height(), *backend_);
    gfx::Region clip = deviceClip;
    clip.translate(-tr.x0, -tr.y0);
    return screen_.createPS(w.hwnd, w.cy, surface, gfx::Point{dr.x0 - tr.x0, dr.y0 - tr.y0}, clip, fromBeginPaint,
                            screen_.drawLog(top->hwnd));
}

void Desktop::present() {
    // Open checks end first, so their changes are marked before anything is presented.
    endPaintCheck(0);
    if (!hostWindows_) return screen_.present(*backend_);
    // With nothing changed or copied, only the draw logs are cleared.
    if (screen_.surfaceChanges().empty() && screen_.surfaceCopies().empty()) return screen_.clearDrawLogs();
    // Each window gets its moved pixels moved, then what was painted in it
    // or asked back by the host.
    for (Window* top : tree_->root().children) {
        const gfx::Framebuffer* surface = screen_.findSurface(top->hwnd);
        if (!surface || !isShowing(top)) continue;
        if (auto copies = screen_.surfaceCopies().find(top->hwnd); copies != screen_.surfaceCopies().end())
            for (const Screen::Copy& c : copies->second) hostWindows_->copy(top->hwnd, c.source, c.dx, c.dy);
        auto it = screen_.surfaceChanges().find(top->hwnd);
        if (it == screen_.surfaceChanges().end()) continue;
        // Changes are clipped to the surface; after presenting, the surface counts as shown, which
        // later allows paint checks and copies.
        gfx::Region part = it->second.intersected(surface->bounds());
        if (part.empty()) continue;
        screen_.presentTaken(top->hwnd, hostWindows_->present(top->hwnd, *surface, part, screen_.drawLog(top->hwnd)));
        screen_.markShown(top->hwnd);
    }
    screen_.clearChanged();
    screen_.clearDrawLogs();
    // The host may have found out only now that it takes pixels as cheaply.
    if (!hostWindows_->replaysDrawing()) screen_.stopLogDrawing();
}

gfx::Color Desktop::shownPixel(gfx::Point p) {
    if (!hostWindows_) return screen_.framebuffer().pixel(p.x, p.y);
    const auto& tops = tree_->root().children;
    // Walks the top-levels from the last child back, so the first showing window containing p
    // answers; a hit without a surface, or no hit, gives 0.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (!isShowing(*it)) continue;
        const gfx::Rect r = deviceRect(**it);
        if (!r.contains(p)) continue;
        const gfx::Framebuffer* surface = screen_.findSurface((*it)->hwnd);
        return surface ? surface->pixel(p.x - r.x0, p.y - r.y0) : 0;
    }
    return 0;
}

void Desktop::syncHostWindows() {
    // Surfaces are kept only for top-levels that show and are not minimised, then the host is
    // synced with the same state.
    const TopLevelState state = collectTopLevels(*this);
    std::vector<HWND> showing;
    for (const TopLevel& t : state.windows)
        if (t.showing && !t.minimized) showing.push_back(t.hwnd);
    screen_.dropSurfacesExcept(showing);
    hostWindows_->sync(state);
}

// ---------------------------------------------------------------- colours

gfx::Color sysColor(LONG clr) {
    using gfx::rgb;
    switch (clr) {
        case SYSCLR_WINDOW: return rgb(255, 255, 255);
        case SYSCLR_WINDOWTEXT: return rgb(0, 0, 0);
        case SYSCLR_BACKGROUND: return rgb(0, 128, 128);
        case SYSCLR_APPWORKSPACE: return rgb(204, 204, 204);
        case SYSCLR_DIALOGBACKGROUND: return rgb(204, 204, 204);
        case SYSCLR_MENU: return rgb(204, 204, 204);
        case SYSCLR_MENUTEXT: return rgb(0, 0, 0);
        case SYSCLR_MENUHILITEBGND: return rgb(128, 128, 128);
        case SYSCLR_MENUHILITE: return rgb(255, 255, 255);
        case SYSCLR_MENUDISABLEDTEXT: return rgb(128, 128, 128);
        case SYSCLR_ACTIVETITLE: return rgb(0, 0, 128);
        case SYSCLR_INACTIVETITLE: return rgb(204, 204, 204);
        case SYSCLR_ACTIVETITLETEXT: return rgb(255, 255, 255);
        case SYSCLR_INACTIVETITLETEXT: return rgb(64, 64, 64);
        case SYSCLR_ACTIVETITLETEXTBGND: return rgb(0, 0, 128);
        case SYSCLR_INACTIVETITLETEXTBGND: return rgb(204, 204, 204);
        case SYSCLR_TITLETEXT: return rgb(255, 255, 255);
        case SYSCLR_ACTIVEBORDER: return rgb(204, 204, 204);
        case SYSCLR_INACTIVEBORDER: return rgb(204, 204, 204);
        case SYSCLR_WINDOWFRAME: return rgb(0, 0, 0);
        case SYSCLR_BUTTONLIGHT: return rgb(255, 255, 255);
        case SYSCLR_BUTTONMIDDLE: return rgb(204, 204, 204);
        case SYSCLR_BUTTONDARK: return rgb(128, 128, 128);
        case SYSCLR_BUTTONDEFAULT: return rgb(0, 0, 0);
        case SYSCLR_SHADOW: return rgb(128, 128, 128);
        case SYSCLR_WINDOWSTATICTEXT: return rgb(0, 0, 0);
        case SYSCLR_OUTPUTTEXT: return rgb(0, 0, 0);
        case SYSCLR_HILITEBACKGROUND: return rgb(128, 128, 128);
        case SYSCLR_HILITEFOREGROUND: return rgb(255, 255, 255);
        case SYSCLR_FIELDBACKGROUND: return rgb(255, 255, 255);
        case SYSCLR_ENTRYFIELD: return rgb(255, 255, 204);
        case SYSCLR_SCROLLBAR: return rgb(192, 192, 192);
        case SYSCLR_HELPBACKGROUND: return rgb(255, 255, 255);
        case SYSCLR_HELPTEXT: return rgb(0, 0, 128);
        case SYSCLR_HELPHILITE: return rgb(0, 128, 128);
        case SYSCLR_ICONTEXT: return rgb(255, 255, 255);
        default: break;
    }
    // Any other non-negative value is an RGB colour in its low 24 bits, e.g. 0x12FF8000 gives
    // 0xFF8000; other negatives give grey 204.
    if (clr >= 0) return static_cast<gfx::Color>(clr & 0xFFFFFF);
    return rgb(204, 204, 204);
}

}  // namespace pm
