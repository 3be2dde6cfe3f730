#include "core/desktop.h"

#include <algorithm>
#include <utility>

#include "core/trace.h"

namespace pm {

namespace {
std::unique_ptr<Desktop> g_desktop;
std::string g_startError;  // why the last start failed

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
    if (!d->init(error)) return false;
    g_desktop = std::move(d);
    g_desktop->controls_ = hooks;
    if (hooks.registerClasses) hooks.registerClasses(*g_desktop);
    return true;
}

void Desktop::stop() { g_desktop.reset(); }

Desktop::~Desktop() {
    graveyard_.clear();
    windows_.clear();
}

HWND Desktop::newHandle() {
    // Handles are never reused within a process, so a stale handle fails cleanly.
    static HWND next = 0x80000001UL;
    return next++;
}

bool Desktop::init(std::string& error) {
    int w = 0, h = 0;
    if (!backend_->open(w, h, error)) return false;
    screen_.resize(w, h);
    root_ = std::make_unique<Window>();
    root_->hwnd = HWND_DESKTOP;
    root_->style = WS_VISIBLE;
    root_->cx = w;
    root_->cy = h;
    root_->proc = DesktopWndProc;
    root_->update = gfx::Region(gfx::Rect{0, 0, w, h});
    return true;
}

void Desktop::setError(ULONG code, std::string text) {
    lastError_ = code;
    lastErrorText_ = std::move(text);
}

ULONG Desktop::takeLastError() { return std::exchange(lastError_, 0); }

bool Desktop::creationFails() {
    if (failCreations_ <= 0) return false;
    --failCreations_;
    return true;
}

Window* lookup(HWND hwnd) {
    Desktop* d = Desktop::current();
    if (!d) return nullptr;
    Window* w = d->window(hwnd);
    if (!w) d->setError(PMERR_INVALID_HWND, "invalid window handle");
    return w;
}

// ---------------------------------------------------------------- tree

Window* Desktop::window(HWND hwnd) const {
    if (hwnd == HWND_DESKTOP) return root_.get();
    auto it = windows_.find(hwnd);
    return it == windows_.end() ? nullptr : it->second.get();
}

Window* Desktop::adopt(std::unique_ptr<Window> w, Window* parent, HWND insertBehind) {
    Window* raw = w.get();
    raw->parent = parent;
    windows_[raw->hwnd] = std::move(w);
    parent->children.push_back(raw);
    restack(raw, insertBehind);
    return raw;
}

void Desktop::restack(Window* w, HWND insertBehind) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    if (insertBehind == HWND_BOTTOM) {
        sib.insert(sib.begin(), w);
        return;
    }
    if (insertBehind != HWND_TOP) {
        auto it = std::find_if(sib.begin(), sib.end(),
                               [&](Window* s) { return s->hwnd == insertBehind; });
        if (it != sib.end()) {
            sib.insert(it, w);  // just below that sibling
            return;
        }
    }
    sib.push_back(w);
}

void Desktop::unlink(Window* w) {
    if (w->parent) {
        auto& sib = w->parent->children;
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
        w->parent = nullptr;
    }
    auto it = windows_.find(w->hwnd);
    if (it != windows_.end()) {
        graveyard_.push_back(std::move(it->second));
        windows_.erase(it);
    }
}

void Desktop::freeGraveyard() {
    if (sendDepth_ == 0) graveyard_.clear();
}

Window* Desktop::topLevelOf(Window* w) const {
    while (w && w->parent && w->parent != root_.get()) w = w->parent;
    return w == root_.get() ? nullptr : w;
}

bool Desktop::isAncestor(const Window* ancestor, const Window* w) const {
    for (; w; w = w->parent)
        if (w == ancestor) return true;
    return false;
}

bool Desktop::isShowing(const Window* w) const {
    for (; w; w = w->parent)
        if (!w->visible()) return false;
    return true;
}

// ---------------------------------------------------------------- classes

const WindowClass* Desktop::findClass(PCSZ name) const {
    if (!name) return nullptr;
    auto bits = reinterpret_cast<uintptr_t>(name);
    for (const auto& c : classes_) {
        if ((bits >> 16) == 0xffff) {
            if (c.code == bits) return &c;
        } else if (c.code == 0 && c.name == name) {
            return &c;
        }
    }
    return nullptr;
}

bool Desktop::registerClass(WindowClass cls) {
    for (auto& c : classes_) {
        if ((cls.code && c.code == cls.code) || (!cls.code && !c.code && c.name == cls.name)) {
            c = std::move(cls);  // re-registration replaces the procedure
            return true;
        }
    }
    classes_.push_back(std::move(cls));
    return true;
}

bool isOfClass(const Window* w, PCSZ code) {
    return w && w->cls && w->cls->code == reinterpret_cast<uintptr_t>(code);
}

// ---------------------------------------------------------------- geometry

POINTL Desktop::screenOrigin(const Window& w) const {
    POINTL p{0, 0};
    for (const Window* a = &w; a && a != root_.get(); a = a->parent) {
        p.x += a->x;
        p.y += a->y;
    }
    return p;
}

gfx::Rect Desktop::deviceRect(const Window& w) const {
    if (&w == root_.get()) return {0, 0, width(), height()};
    POINTL o = screenOrigin(w);
    int h = height();
    return {static_cast<int>(o.x), static_cast<int>(h - (o.y + w.cy)),
            static_cast<int>(o.x + w.cx), static_cast<int>(h - o.y)};
}

gfx::Point Desktop::toDevice(POINTL screen) const {
    return {static_cast<int>(screen.x), static_cast<int>(height() - 1 - screen.y)};
}

POINTL Desktop::fromDevice(gfx::Point device) const {
    return {device.x, height() - 1 - device.y};
}

gfx::Region Desktop::visibleRegion(const Window& w) const {
    if (!isShowing(&w)) return {};
    gfx::Rect r = deviceRect(w);
    for (const Window* a = w.parent; a; a = a->parent) r = r.intersected(deviceRect(*a));
    gfx::Region reg(r);
    if (reg.empty()) return reg;
    for (const Window* a = &w; a->parent; a = a->parent) {
        const auto& sib = a->parent->children;
        auto it = std::find(sib.begin(), sib.end(), a);
        for (++it; it != sib.end(); ++it)
            if ((*it)->visible() && !(*it)->seeThrough) reg.subtract(deviceRect(**it));
    }
    for (const Window* c : w.children)
        if (c->visible() && !c->seeThrough) reg.subtract(deviceRect(*c));
    return reg;
}

void Desktop::resizeScreen(int width, int height) {
    screen_.resize(width, height);
    root_->cx = width;
    root_->cy = height;
}

Window* Desktop::windowAt(POINTL screen) const {
    gfx::Point p = toDevice(screen);
    const Window* w = root_.get();
    for (;;) {
        const Window* hit = nullptr;
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
            if ((*it)->visible() && !(*it)->seeThrough && deviceRect(**it).contains(p)) {
                hit = *it;
                break;
            }
        }
        if (!hit) break;
        w = hit;
    }
    return const_cast<Window*>(w);
}

// ---------------------------------------------------------------- painting

void Desktop::invalidate(Window& w, const gfx::Region& deviceArea, bool includeChildren) {
    gfx::Region vis = visibleRegion(w);
    vis.intersect(deviceArea);
    if (!vis.empty()) {
        w.update.add(vis);
        w.eraseOnPaint = true;
    }
    if (includeChildren)
        for (Window* c : w.children)
            if (c->visible()) invalidate(*c, deviceArea, true);
}

void Desktop::expose(const gfx::Region& deviceArea) {
    if (deviceArea.empty()) return;
    invalidate(*root_, deviceArea, true);
}

namespace {
Window* firstDirty(Window* w) {
    if (!w->visible()) return nullptr;
    if (!w->update.empty()) return w;
    for (Window* c : w->children)
        if (Window* d = firstDirty(c)) return d;
    return nullptr;
}
}  // namespace

Window* Desktop::nextToPaint(HWND filter) {
    if (!filter) return firstDirty(root_.get());
    Window* w = window(filter);
    return w && isShowing(w) && !w->update.empty() ? w : nullptr;
}

HPS Desktop::createPS(Window& w, const gfx::Region& deviceClip, bool fromBeginPaint) {
    const gfx::Rect dr = deviceRect(w);
    return screen_.createPS(w.hwnd, w.cy, gfx::Point{dr.x0, dr.y0}, deviceClip, fromBeginPaint);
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
    if (clr >= 0) return static_cast<gfx::Color>(clr & 0xFFFFFF);
    return rgb(204, 204, 204);
}

}  // namespace pm
