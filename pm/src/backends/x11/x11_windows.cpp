#include "backends/x11/x11_windows.h"

#include <unistd.h>

#include <algorithm>
#include <string>
#include <utility>

#include "backends/x11/x11_scale.h"
#include "backends/x11/x11_wm_support.h"
#include "gfx/cp437.h"
#include "host/host.h"
#include "pm/pm.h"
#include "res/os2image.h"
#include "res/resource_format.h"
#include "res/resources.h"

namespace pm::x11 {

namespace {
// ICCCM: flags of WM_HINTS and WM_NORMAL_HINTS, window states.
constexpr uint32_t kInputHint = 1, kStateHint = 2, kNormalState = 1, kIconicState = 3;
constexpr uint32_t kUserPosition = 1, kUserSize = 2, kMaxSize = 32, kResizeIncrement = 64, kBaseSize = 256;
}  // namespace

Windows::~Windows() {
    if (!c_.conn) return;
    for (auto& [hwnd, w] : windows_) {
        render_.forget(w.xid);
        xcb_destroy_window(c_.conn, w.xid);
    }
}

Windows::Host* Windows::byXid(xcb_window_t xid) {
    for (auto& [hwnd, w] : windows_)
        if (w.xid == xid) return &w;
    return nullptr;
}

bool Windows::present(unsigned long hwnd, const gfx::Framebuffer& surface, const gfx::Region& dirty,
                      const gfx::DrawLog* drawn) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.mapped || it->second.iconic) return false;
    Host& w = it->second;
    // A managed window shows once the window manager maps it; what is put
    // before is lost, and the exposure of the map asks for all of it.
    if (w.managed && !w.viewable) return false;
    // Fills and text the server can draw itself go as those; the rest as pixels.
    gfx::Region pixels = dirty;
    unsigned seq = 0;
    if (drawn && replaysDrawing()) {
        const gfx::Region drawnThere = drawn->worthReplaying(dirty);
        if (!drawnThere.empty() && (seq = render_.replay(w.xid, *drawn, drawnThere))) pixels.subtract(drawnThere);
    }
    for (const gfx::Rect& r : pixels.rects())
        if (const unsigned put = presenter_.put(w.xid, surface, {0, 0}, r)) seq = put;
    size_t area = 0;
    const gfx::Region onSurface = dirty.intersected(surface.bounds());
    for (const gfx::Rect& r : onSurface.rects())
        area += static_cast<size_t>(r.width()) * static_cast<size_t>(r.height());
    if (seq && area == static_cast<size_t>(surface.width()) * static_cast<size_t>(surface.height())) w.wholePut = seq;
    if (w.viewable && !dirty.empty()) painted_ = true;
    return true;
}

void Windows::copy(unsigned long hwnd, const gfx::Rect& source, int dx, int dy) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.mapped || it->second.iconic) return;
    // Not shown yet: the exposure of the map asks for all of it.
    if (it->second.managed && !it->second.viewable) return;
    if (const unsigned seq = presenter_.copy(it->second.xid, source, dx, dy))
        it->second.copies.push_back({seq, source, dx, dy});
    painted_ = true;
}

// ---- what PM shows

void Windows::sync(const TopLevelState& state) {
    // The focus moves before a closing window goes, so that no key typed
    // meanwhile lands on a window manager's own window.
    passFocusFromClosing(state);
    std::map<unsigned long, bool> present;
    for (const TopLevel& t : state.windows) {
        present[t.hwnd] = true;
        auto it = windows_.find(t.hwnd);
        if (it == windows_.end()) {
            if (!t.showing) continue;  // hidden menus need no window until they open
            it = windows_.emplace(t.hwnd, create(t, shownOwner(state, t.owner))).first;
        }
        update(it->second, t);
    }
    for (auto it = windows_.begin(); it != windows_.end();) {
        if (present.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.xid == focusedXid_) focusedXid_ = 0;
        render_.forget(it->second.xid);
        xcb_destroy_window(c_.conn, it->second.xid);
        it = windows_.erase(it);
    }
    syncGrab(state);
    syncActive(state.active);
    xcb_flush(c_.conn);
}

// The X window a new window is transient for: its owner's, or when that is
// not shown (a message box from a dialog's WM_INITDLG), the next owner's up.
xcb_window_t Windows::shownOwner(const TopLevelState& state, unsigned long owner) {
    for (size_t hops = 0; owner && hops <= state.windows.size(); ++hops) {
        if (auto o = windows_.find(owner); o != windows_.end() && o->second.mapped) return o->second.xid;
        auto t = std::find_if(state.windows.begin(), state.windows.end(),
                              [owner](const TopLevel& w) { return w.hwnd == owner; });
        owner = t == state.windows.end() ? 0 : t->owner;
    }
    return 0;
}

bool Windows::beginMoveResize(unsigned long hwnd, unsigned edges) {
    auto it = windows_.find(hwnd);
    if (it == windows_.end() || !it->second.managed || !it->second.viewable) return false;
    // No window manager, or one that does not do it (twm, say): PM tracks
    // the drag and moves the X window itself, the pointer read from the
    // screen until the button comes up, as the window moves under it.
    if (!wmSupports(c_, c_.atoms._NET_WM_MOVERESIZE)) {
        selfTracking_ = true;
        return false;
    }
    // The window manager takes the pointer over from our implicit grab.
    xcb_ungrab_pointer(c_.conn, c_.lastTime);
    const bool left = edges & TF_LEFT, right = edges & TF_RIGHT, top = edges & TF_TOP, bottom = edges & TF_BOTTOM;
    uint32_t dir = 8;  // move
    if (edges != TF_MOVE) {
        if (top) dir = left ? 0 : right ? 2 : 1;
        else if (bottom) dir = left ? 6 : right ? 4 : 5;
        else dir = left ? 7 : 3;
    }
    c_.sendToRoot(it->second.xid, c_.atoms._NET_WM_MOVERESIZE,
                  {static_cast<uint32_t>(c_.pressX), static_cast<uint32_t>(c_.pressY), dir, 1, 1});
    xcb_flush(c_.conn);
    return true;
}

gfx::Point Windows::ownerShift(unsigned long owner) const {
    auto it = windows_.find(owner);
    return it == windows_.end() ? gfx::Point{0, 0} : it->second.shift;
}

gfx::Rect Windows::onScreen(const Host& w) const {
    return toScreen(w.pm.rect, c_.scale).translated(w.shift.x, w.shift.y);
}

void Windows::setTitle(const Host& w) {
    const std::string utf8 = gfx::cp437ToUtf8(w.pm.title);
    const auto n = static_cast<uint32_t>(utf8.size());
    for (xcb_atom_t a : {c_.atoms._NET_WM_NAME, c_.atoms._NET_WM_ICON_NAME})
        xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, w.xid, a, c_.atoms.UTF8_STRING, 8, n, utf8.data());
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, w.xid, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, n, utf8.data());
}

// The program's icon: the frame's own icon resource, else the task window's;
// at a larger scale also enlarged by it, for a window manager that shows the
// icon at the window's own scale.
const std::vector<uint32_t>& Windows::iconFor(unsigned short id) {
    auto it = icons_.find(id);
    if (it != icons_.end()) return it->second;
    std::vector<uint32_t> prop;
    if (auto bytes = res::findResource(res::RT_POINTER, id))
        if (auto img = res::decodeOs2Icon(*bytes); img && img->width > 0) {
            const auto add = [&](int s) {
                prop.push_back(static_cast<uint32_t>(img->width * s));
                prop.push_back(static_cast<uint32_t>(img->height * s));
                for (int y = 0; y < img->height * s; ++y)
                    for (int x = 0; x < img->width * s; ++x)
                        prop.push_back(img->argb[static_cast<size_t>(y / s) * static_cast<size_t>(img->width) +
                                                 static_cast<size_t>(x / s)]);
            };
            add(1);
            if (c_.scale > 1) add(c_.scale);
        }
    return icons_.emplace(id, std::move(prop)).first->second;
}

Windows::Host Windows::create(const TopLevel& t, xcb_window_t transientFor) {
    Host w;
    w.pm = t;
    w.managed = t.kind == TopLevel::Kind::Frame || t.kind == TopLevel::Kind::Dialog;
    w.xid = xcb_generate_id(c_.conn);
    w.shift = ownerShift(t.owner);
    const gfx::Rect r = onScreen(w);
    w.confirmed = r;
    const uint32_t events = XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE |
                            XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                            XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                            XCB_EVENT_MASK_LEAVE_WINDOW | XCB_EVENT_MASK_FOCUS_CHANGE |
                            XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE;
    // No background: the window shows our pixels only, never a flash of the server's.
    // Backing store for frames and dialogs: a server that keeps what another
    // window covers shows it again when that one goes (a menu, a dialog)
    // without asking us to send those pixels once more.
    const uint32_t backing = w.managed ? XCB_BACKING_STORE_WHEN_MAPPED : XCB_BACKING_STORE_NOT_USEFUL;
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, backing, w.managed ? 0u : 1u, events};
    xcb_create_window(c_.conn, XCB_COPY_FROM_PARENT, w.xid, c_.screen->root, static_cast<int16_t>(r.x0),
                      static_cast<int16_t>(r.y0), static_cast<uint16_t>(std::max(1, r.width())),
                      static_cast<uint16_t>(std::max(1, r.height())), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      c_.screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_BACKING_STORE | XCB_CW_OVERRIDE_REDIRECT |
                          XCB_CW_EVENT_MASK,
                      values);
    // WM_CLASS: instance and class name, each ending in a NUL.
    static const std::string kClass = [] {
        const std::string& name = host::Host::current().windowClass();
        return name + '\0' + name + '\0';
    }();
    xcb_change_property(c_.conn, XCB_PROP_MODE_REPLACE, w.xid, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                        static_cast<uint32_t>(kClass.size()), kClass.data());
    const uint32_t pid = static_cast<uint32_t>(getpid());
    c_.setAtoms(w.xid, c_.atoms._NET_WM_PID, XCB_ATOM_CARDINAL, &pid, 1);
    setTitle(w);
    if (!w.managed) {
        const xcb_atom_t type = t.kind == TopLevel::Kind::Menu ? c_.atoms._NET_WM_WINDOW_TYPE_DROPDOWN_MENU
                                                               : c_.atoms._NET_WM_WINDOW_TYPE_TOOLTIP;
        c_.setAtoms(w.xid, c_.atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
        return w;
    }
    c_.setAtoms(w.xid, c_.atoms.WM_PROTOCOLS, XCB_ATOM_ATOM, &c_.atoms.WM_DELETE_WINDOW, 1);
    // PM draws its own frame: no second decoration from the window manager.
    const uint32_t motif[] = {2, 0, 0, 0, 0};
    c_.setAtoms(w.xid, c_.atoms._MOTIF_WM_HINTS, c_.atoms._MOTIF_WM_HINTS, motif, 5);
    const xcb_atom_t type =
        t.kind == TopLevel::Kind::Dialog ? c_.atoms._NET_WM_WINDOW_TYPE_DIALOG : c_.atoms._NET_WM_WINDOW_TYPE_NORMAL;
    c_.setAtoms(w.xid, c_.atoms._NET_WM_WINDOW_TYPE, XCB_ATOM_ATOM, &type, 1);
    // WM_HINTS: takes input, starts in the normal state.
    const uint32_t hints[9] = {kInputHint | kStateHint, 1, kNormalState};
    c_.setAtoms(w.xid, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, hints, 9);
    setNormalHints(w);
    if (transientFor) c_.setAtoms(w.xid, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &transientFor, 1);
    const std::vector<uint32_t>* icon = &iconFor(t.id);
    if (icon->empty()) icon = &iconFor(taskIconId_);
    if (!icon->empty()) c_.setAtoms(w.xid, c_.atoms._NET_WM_ICON, XCB_ATOM_CARDINAL, icon->data(), icon->size());
    return w;
}

void Windows::setNormalHints(const Host& w) {
    // Placed where PM placed it, on the real screen; sized by the window
    // manager only in whole PM pixels.
    const gfx::Rect r = onScreen(w);
    // WM_NORMAL_HINTS: flags, x, y, width, height, minimum, maximum and
    // increment sizes, aspects, base size, gravity.
    // No larger than the screen, as PM keeps them.
    const uint32_t maxWidth = c_.screen->width_in_pixels / c_.scale * c_.scale;
    const uint32_t maxHeight = c_.screen->height_in_pixels / c_.scale * c_.scale;
    uint32_t size[18] = {kUserPosition | kUserSize | kMaxSize,
                         static_cast<uint32_t>(r.x0),
                         static_cast<uint32_t>(r.y0),
                         static_cast<uint32_t>(r.width()),
                         static_cast<uint32_t>(r.height()),
                         0,
                         0,
                         std::max(maxWidth, static_cast<uint32_t>(r.width())),
                         std::max(maxHeight, static_cast<uint32_t>(r.height()))};
    if (c_.scale > 1) {
        size[0] |= kResizeIncrement | kBaseSize;
        size[9] = size[10] = static_cast<uint32_t>(c_.scale);
    }
    c_.setAtoms(w.xid, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, size, 18);
}

void Windows::update(Host& w, const TopLevel& t) {
    if (t.taskWindow) taskIconId_ = t.id;
    const TopLevel old = w.pm;
    w.pm = t;
    if (t.title != old.title) setTitle(w);
    const bool wantShown = t.showing;
    if (t.minimized && !w.iconic && w.mapped && w.managed) {
        // Minimised through the window manager, which keeps the icon.
        w.iconic = true;
        c_.sendToRoot(w.xid, c_.atoms.WM_CHANGE_STATE, {kIconicState});
    }
    if (t.minimized) {
        w.pm.rect = old.rect;  // PM's own minimised rectangle is not shown on X
        return;
    }
    // The window manager hears of a maximised frame before it is sized, so
    // that it keeps the size to go back to that PM keeps.
    if (w.managed) syncMaximized(w, t.maximized, wantShown);
    // Placed by PM, a window takes its owner's offset from the grid.
    if (t.rect != old.rect) w.hostPlaced = false;
    const gfx::Point shift = w.hostPlaced ? w.shift : ownerShift(t.owner);
    if (t.rect != old.rect || shift != w.shift) {
        w.shift = shift;
        const gfx::Rect r = onScreen(w);
        const uint32_t v[] = {static_cast<uint32_t>(r.x0), static_cast<uint32_t>(r.y0),
                              static_cast<uint32_t>(std::max(1, r.width())),
                              static_cast<uint32_t>(std::max(1, r.height()))};
        xcb_configure_window(c_.conn, w.xid,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             v);
        if (w.managed && w.mapped) {
            w.requested.push_back(r);
        } else {
            w.confirmed = r;
            if (w.managed) setNormalHints(w);
        }
    }
    if (w.managed) {
        syncModal(w, t.modal, wantShown);
    }
    if (wantShown && (!w.mapped || w.iconic)) {
        if (!w.mapped && w.managed && (w.modal || w.maximized || w.modalWritten)) writeState(w);
        w.mapped = true;
        w.iconic = false;
        if (!w.managed) {
            const uint32_t above = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(c_.conn, w.xid, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        }
        xcb_map_window(c_.conn, w.xid);
    } else if (!wantShown && w.mapped) {
        w.mapped = false;
        w.pulledBack = false;
        w.viewable = false;
        xcb_unmap_window(c_.conn, w.xid);
    }
}

// Modal, the window manager keeps a dialog above its owner and the owner's
// task entry leads to it.  A mapped window's state is the window manager's
// to change, on request; a withdrawn one gets it when it is mapped again.
void Windows::syncModal(Host& w, bool modal, bool staysMapped) {
    if (modal == w.modal) return;
    w.modal = modal;
    if (!w.mapped || !staysMapped) return;
    constexpr uint32_t kRemove = 0, kAdd = 1, kFromApplication = 1;
    c_.sendToRoot(w.xid, c_.atoms._NET_WM_STATE, {modal ? kAdd : kRemove, c_.atoms._NET_WM_STATE_MODAL, 0, kFromApplication});
}

// Withdrawn, the window carries its state itself: set before the map.
void Windows::writeState(Host& w) {
    std::vector<xcb_atom_t> state;
    if (w.modal) state.push_back(c_.atoms._NET_WM_STATE_MODAL);
    if (w.maximized) {
        state.push_back(c_.atoms._NET_WM_STATE_MAXIMIZED_VERT);
        state.push_back(c_.atoms._NET_WM_STATE_MAXIMIZED_HORZ);
    }
    if (state.empty()) xcb_delete_property(c_.conn, w.xid, c_.atoms._NET_WM_STATE);
    else c_.setAtoms(w.xid, c_.atoms._NET_WM_STATE, XCB_ATOM_ATOM, state.data(), state.size());
    w.modalWritten = !state.empty();
}

// Maximised, the window manager knows the frame fills the work area (and
// shows it so in its task bar and its own menus).
void Windows::syncMaximized(Host& w, bool maximized, bool staysMapped) {
    if (maximized == w.maximized) return;
    w.maximized = maximized;
    if (!w.mapped || !staysMapped) return;
    constexpr uint32_t kRemove = 0, kAdd = 1, kFromApplication = 1;
    c_.sendToRoot(w.xid, c_.atoms._NET_WM_STATE,
                  {maximized ? kAdd : kRemove, c_.atoms._NET_WM_STATE_MAXIMIZED_VERT,
                   c_.atoms._NET_WM_STATE_MAXIMIZED_HORZ, kFromApplication});
}

void Windows::syncGrab(const TopLevelState& state) {
    menuOpen_ = state.pointerGrab;
    if (state.pointerGrab == grabbed_) return;
    if (!state.pointerGrab) {
        grabbed_ = false;
        xcb_ungrab_pointer(c_.conn, XCB_CURRENT_TIME);
        return;
    }
    // Over our own windows the pointer reports as usual; anywhere else it
    // reports to us, so that a click outside an open menu closes it.
    xcb_window_t on = 0;
    for (auto& [hwnd, w] : windows_)
        if (w.mapped && w.viewable && (hwnd == state.active || !on)) on = w.xid;
    if (!on) return;  // tried again at the next sync
    const uint16_t mask = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    const xcb_grab_pointer_cookie_t cookie = xcb_grab_pointer(
        c_.conn, 1, on, mask, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    Reply<xcb_grab_pointer_reply_t> r{xcb_grab_pointer_reply(c_.conn, cookie, nullptr)};
    grabbed_ = r && r->status == XCB_GRAB_STATUS_SUCCESS;
    grabXid_ = on;
    grabSequence_ = cookie.sequence;
    // Another client holds the pointer: a click outside the menu would
    // never reach us, so the menu closes now rather than stay on top.
    if (r && (r->status == XCB_GRAB_STATUS_ALREADY_GRABBED || r->status == XCB_GRAB_STATUS_FROZEN)) lostGrab_ = true;
}

std::optional<InputEvent> Windows::grabLost() {
    if (!std::exchange(lostGrab_, false)) return std::nullopt;
    InputEvent ev;
    ev.type = InputEvent::Type::GrabLost;
    return ev;
}

// The pointer's grab or the keyboard was taken from an open menu: by
// another client's keyboard grab (our grab stays until the menu closes),
// or the server ended our grab (its window went).
std::optional<InputEvent> Windows::menuLostGrab(bool grabEnded) {
    if (grabEnded) grabbed_ = false;
    lostGrab_ = false;
    InputEvent ev;
    ev.type = InputEvent::Type::GrabLost;
    return ev;
}

// Windows that hide or go now; the focus, if one of ours holds it, goes
// straight to the active window.  CurrentTime, because the window
// manager's own focus change may carry a later time than any event we saw.
void Windows::passFocusFromClosing(const TopLevelState& state) {
    if (!focusedXid_) return;
    bool closing = false;
    std::map<unsigned long, bool> staying;
    for (const TopLevel& t : state.windows) staying[t.hwnd] = t.showing && !t.minimized;
    for (auto& [hwnd, w] : windows_)
        if (w.managed && w.mapped && !staying[hwnd]) closing = true;
    if (!closing) return;
    auto to = windows_.find(state.active);
    if (to == windows_.end() || !to->second.managed || !to->second.viewable || !staying[state.active]) return;
    xcb_set_input_focus(c_.conn, XCB_INPUT_FOCUS_PARENT, to->second.xid, XCB_CURRENT_TIME);
    focusedXid_ = to->second.xid;
}

void Windows::syncActive(unsigned long active) {
    if (!active || active == requestedActive_) return;
    auto it = windows_.find(active);
    if (it == windows_.end() || !it->second.managed || !it->second.mapped) return;
    if (it->second.xid == focusedXid_) {
        requestedActive_ = active;
        return;
    }
    if (!it->second.viewable) return;  // asked again once the window manager has it
    requestedActive_ = active;
    // Holding the focus, we may pass it on among our own windows at once;
    // the window manager hears of it too, to raise the window.
    if (focusedXid_) {
        xcb_set_input_focus(c_.conn, XCB_INPUT_FOCUS_PARENT, it->second.xid, c_.lastTime);
        focusedXid_ = it->second.xid;
    }
    c_.sendToRoot(it->second.xid, c_.atoms._NET_ACTIVE_WINDOW, {1, c_.lastTime, focusedXid_});
}

// ---- what the window manager does

std::optional<InputEvent> Windows::hostMove(Host& w) {
    if (!w.managed || !w.mapped) return std::nullopt;
    auto geo = xcb_get_geometry(c_.conn, w.xid);
    auto tr = xcb_translate_coordinates(c_.conn, w.xid, c_.screen->root, 0, 0);
    Reply<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(c_.conn, geo, nullptr)};
    Reply<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(c_.conn, tr, nullptr)};
    if (!g || !t) return std::nullopt;
    const gfx::Rect now{t->dst_x, t->dst_y, t->dst_x + g->width, t->dst_y + g->height};
    // Our own requests coming back, in order, are no news.
    auto echo = std::find(w.requested.begin(), w.requested.end(), now);
    if (echo != w.requested.end()) {
        w.requested.erase(w.requested.begin(), echo + 1);
        w.confirmed = now;
        return std::nullopt;
    }
    const gfx::Rect pm = windowToPm(now, c_.scale);
    if (pullBackInside(w, pm)) return std::nullopt;
    if (now == w.confirmed && (!w.requested.empty() || pm == w.pm.rect)) return std::nullopt;
    w.requested.clear();
    w.confirmed = now;
    w.pm.rect = pm;
    w.shift = {now.x0 - pm.x0 * c_.scale, now.y0 - pm.y0 * c_.scale};
    w.hostPlaced = true;
    InputEvent ev;
    ev.type = InputEvent::Type::HostMove;
    ev.window = w.pm.hwnd;
    ev.x = pm.x0;
    ev.y = pm.y0;
    ev.width = pm.width();
    ev.height = pm.height();
    return ev;
}

// A dialog that PM kept inside a work area must show there whole, with
// what the window manager puts around it.  Where it says how large its
// frame is (_NET_FRAME_EXTENTS), the frame is added to the window; where it
// does not, a frame it put above the window shows only in the window being
// pushed from where PM put it, partly out of the area, its buttons beyond
// reach.  Either way the dialog moves back in, once after it shows or
// after the frame changes: by asking for PM's place less what is out, so
// that a window manager that offsets what it is asked for by its frame
// ends with the whole of it inside.
bool Windows::pullBackInside(Host& w, const gfx::Rect& pm) {
    if (w.pm.kind != TopLevel::Kind::Dialog || w.pulledBack) return false;
    const gfx::Rect& asked = w.pm.rect;  // where PM put it
    const gfx::Rect shown = w.extents ? decorated(pm, *w.extents, c_.scale) : pm;
    for (const gfx::Rect& a : workAreas_) {
        if (asked.intersected(a) != asked || shown.intersected(a) == shown) continue;
        const gfx::Point d = intoArea(shown, a);
        w.pulledBack = true;
        const gfx::Rect back = toScreen(asked.translated(d.x, d.y), c_.scale).translated(w.shift.x, w.shift.y);
        const uint32_t v[] = {static_cast<uint32_t>(back.x0), static_cast<uint32_t>(back.y0)};
        xcb_configure_window(c_.conn, w.xid, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, v);
        return true;
    }
    return false;
}

// The window manager has framed the window, or framed it anew.
void Windows::frameExtentsChanged(Host& w) {
    Reply<xcb_get_property_reply_t> p{xcb_get_property_reply(
        c_.conn, xcb_get_property(c_.conn, 0, w.xid, c_.atoms._NET_FRAME_EXTENTS, XCB_ATOM_CARDINAL, 0, 4), nullptr)};
    std::optional<FrameExtents> e;
    if (p && p->format == 32 && xcb_get_property_value_length(p.get()) >= 16) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
        // Nothing sane is a screen wide: a value beyond that is garbage.
        const auto side = [](uint32_t x) { return static_cast<int>(std::min<uint32_t>(x, 1u << 15)); };
        e = FrameExtents{side(v[0]), side(v[1]), side(v[2]), side(v[3])};
    }
    if (e == w.extents) return;
    w.extents = e;
    w.pulledBack = false;
    if (w.mapped && w.viewable) pullBackInside(w, windowToPm(w.confirmed, c_.scale));
}

gfx::Point Windows::pointer(xcb_window_t xid, int x, int y, int rootX, int rootY) {
    const int s = c_.scale;
    // While PM moves the window under the pointer, an event's place in the
    // window may be against where the window was when it was made.
    if (selfTracking_) return {floorDiv(rootX, s), floorDiv(rootY, s)};
    if (const Host* w = byXid(xid))
        return {w->pm.rect.x0 + floorDiv(x, s), w->pm.rect.y0 + floorDiv(y, s)};
    return {floorDiv(rootX, s), floorDiv(rootY, s)};
}

// The focus can pass through a window that is no longer ours on its way
// back (a closed dialog the window manager had just focused): the focus-out
// then looks like a deactivation, but keys keep coming to us.
std::optional<InputEvent> Windows::keyArrived() {
    if (!focusLeft_) return std::nullopt;
    focusLeft_ = false;
    InputEvent ev;
    ev.type = InputEvent::Type::HostFocus;
    ev.focused = true;  // no window: PM's last active one
    return ev;
}

// ICCCM: a window manager that minimises a window unmaps it and sets its
// WM_STATE to iconic; a window unmapped with any other state was taken away.
bool Windows::minimisedByHost(const Host& w) {
    if (!w.managed) return false;
    Reply<xcb_get_property_reply_t> p{xcb_get_property_reply(
        c_.conn, xcb_get_property(c_.conn, 0, w.xid, c_.atoms.WM_STATE, c_.atoms.WM_STATE, 0, 2), nullptr)};
    if (!p || xcb_get_property_value_length(p.get()) < 4) return false;
    const uint32_t state = *static_cast<const uint32_t*>(xcb_get_property_value(p.get()));
    return state == kIconicState;
}

bool Windows::focusStaysWithUs() {
    Reply<xcb_get_input_focus_reply_t> f{xcb_get_input_focus_reply(c_.conn, xcb_get_input_focus(c_.conn), nullptr)};
    return f && byXid(f->focus) != nullptr;
}

// The part `area` (screen pixels of the window) that the server lost by the
// time of request `sequence`, where copies sent since have moved it, as an
// exposure of the PM desktop.
InputEvent Windows::exposed(const Host& w, const gfx::Rect& area, uint32_t sequence) const {
    const gfx::Rect r =
        exposedAfterCopies(coveringPm(area, c_.scale), sequence, w.copies).translated(w.pm.rect.x0, w.pm.rect.y0);
    InputEvent ev;
    ev.type = InputEvent::Type::Expose;
    ev.window = w.pm.hwnd;
    ev.x = r.x0;
    ev.y = r.y0;
    ev.width = r.width();
    ev.height = r.height();
    return ev;
}

std::optional<InputEvent> Windows::translate(const xcb_generic_event_t& e) {
    InputEvent ev;
    switch (e.response_type & 0x7f) {
        case XCB_EXPOSE: {
            const auto& x = reinterpret_cast<const xcb_expose_event_t&>(e);
            Host* w = byXid(x.window);
            if (!w || w->iconic) return std::nullopt;
            // Lost before a put of the whole window that the server has
            // carried out since (a menu's own map): nothing to put back.
            const uint32_t seq = e.full_sequence;
            if (w->wholePut && static_cast<int32_t>(seq - w->wholePut) < 0) return std::nullopt;
            w->wholePut = 0;
            // Put back with the next present, once any painting under way is
            // done; with what copies sent since have moved of it.
            forgetCopiesDoneBy(w->copies, seq);
            return exposed(*w, gfx::Rect::ofSize(x.x, x.y, x.width, x.height), seq);
        }
        case XCB_GRAPHICS_EXPOSURE: {
            // A copy found no pixels to read (a part covered or off the
            // screen, without backing store): where they should have gone
            // is put back, and where later copies took that.
            const auto& x = reinterpret_cast<const xcb_graphics_exposure_event_t&>(e);
            Host* w = byXid(x.drawable);
            if (!w) return std::nullopt;
            const uint32_t seq = e.full_sequence;
            const InputEvent lost = exposed(*w, gfx::Rect::ofSize(x.x, x.y, x.width, x.height), seq);
            if (x.count == 0) forgetCopiesDoneBy(w->copies, seq);
            if (w->iconic) return std::nullopt;
            return lost;
        }
        case XCB_NO_EXPOSURE: {
            const auto& x = reinterpret_cast<const xcb_no_exposure_event_t&>(e);
            if (Host* w = byXid(x.drawable)) forgetCopiesDoneBy(w->copies, e.full_sequence);
            return std::nullopt;
        }
        case XCB_FOCUS_IN: {
            const auto& f = reinterpret_cast<const xcb_focus_in_event_t&>(e);
            if (f.mode == XCB_NOTIFY_MODE_GRAB || f.mode == XCB_NOTIFY_MODE_UNGRAB ||
                f.detail == XCB_NOTIFY_DETAIL_POINTER || f.detail == XCB_NOTIFY_DETAIL_INFERIOR)
                return std::nullopt;
            Host* w = byXid(f.event);
            if (!w) return std::nullopt;
            focusedXid_ = w->xid;
            focusLeft_ = false;
            if (requestedActive_ != w->pm.hwnd) requestedActive_ = 0;
            ev.type = InputEvent::Type::HostFocus;
            ev.focused = true;
            ev.window = w->pm.hwnd;
            return ev;
        }
        case XCB_FOCUS_OUT: {
            const auto& f = reinterpret_cast<const xcb_focus_out_event_t&>(e);
            // Another client took the keyboard while a menu is open.
            if (f.mode == XCB_NOTIFY_MODE_GRAB && menuOpen_ && byXid(f.event) &&
                f.detail != XCB_NOTIFY_DETAIL_POINTER && f.detail != XCB_NOTIFY_DETAIL_INFERIOR)
                return menuLostGrab(false);
            if (f.mode == XCB_NOTIFY_MODE_GRAB || f.mode == XCB_NOTIFY_MODE_UNGRAB ||
                f.detail == XCB_NOTIFY_DETAIL_POINTER || f.detail == XCB_NOTIFY_DETAIL_INFERIOR)
                return std::nullopt;
            if (byXid(f.event) && focusedXid_ == f.event) focusedXid_ = 0;
            // Focus passing between two of our windows is no deactivation.
            if (focusStaysWithUs()) return std::nullopt;
            requestedActive_ = 0;
            focusLeft_ = true;
            ev.type = InputEvent::Type::HostFocus;
            ev.focused = false;
            return ev;
        }
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: {
            const auto& x = reinterpret_cast<const xcb_enter_notify_event_t&>(e);
            if (!byXid(x.event)) return std::nullopt;
            // Our grab ended, and not by our asking: crossings of an
            // ungrab made after the grab was.
            if (x.mode == XCB_NOTIFY_MODE_UNGRAB && grabbed_ &&
                static_cast<int32_t>(e.full_sequence - grabSequence_) >= 0)
                return menuLostGrab(true);
            if (!(x.same_screen_focus & 2)) return std::nullopt;  // same-screen bit
            // Into one of our windows, or out of it: PM learns where the
            // pointer is, most of all when it has gone where no more moves
            // are reported.
            const bool enter = (e.response_type & 0x7f) == XCB_ENTER_NOTIFY;
            const gfx::Point p = enter ? pointer(x.event, x.event_x, x.event_y, x.root_x, x.root_y)
                                       : gfx::Point{floorDiv(x.root_x, c_.scale), floorDiv(x.root_y, c_.scale)};
            ev.type = InputEvent::Type::PointerAt;
            ev.x = p.x;
            ev.y = p.y;
            return ev;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto& c = reinterpret_cast<const xcb_configure_notify_event_t&>(e);
            if (Host* w = byXid(c.window)) return hostMove(*w);
            return std::nullopt;
        }
        case XCB_MAP_NOTIFY: {
            const auto& m = reinterpret_cast<const xcb_map_notify_event_t&>(e);
            Host* w = byXid(m.window);
            if (!w) return std::nullopt;
            w->viewable = true;
            // Framed before it showed: the frame is known now.
            if (w->extents) pullBackInside(*w, windowToPm(w->confirmed, c_.scale));
            if (w->pm.minimized) {
                // Brought back from the task bar.
                w->iconic = false;
                ev.type = InputEvent::Type::HostRestore;
                ev.window = w->pm.hwnd;
                return ev;
            }
            return std::nullopt;
        }
        case XCB_UNMAP_NOTIFY: {
            const auto& u = reinterpret_cast<const xcb_unmap_notify_event_t&>(e);
            Host* w = byXid(u.window);
            if (!w) return std::nullopt;
            w->viewable = false;
            // The server ends a grab whose window stops being viewable.
            const bool grabGone = grabbed_ && w->xid == grabXid_;
            if (w->mapped && !w->iconic && !minimisedByHost(*w)) {
                // Another client took away a window PM still shows (a modal
                // dialog, say, without which the program would wait on
                // nothing): it shows again, and gets the focus back if PM
                // has it active.
                requestedActive_ = 0;
                xcb_map_window(c_.conn, w->xid);
                xcb_flush(c_.conn);
            }
            if (grabGone) return menuLostGrab(true);
            return std::nullopt;
        }
        case XCB_DESTROY_NOTIFY: {
            const auto& d = reinterpret_cast<const xcb_destroy_notify_event_t&>(e);
            auto it = std::find_if(windows_.begin(), windows_.end(),
                                   [&](const auto& entry) { return entry.second.xid == d.window; });
            if (it == windows_.end()) return std::nullopt;
            // Destroyed by another client: made anew at the next sync, which
            // the full exposure below brings about.
            const unsigned long hwnd = it->first;
            const gfx::Rect r = it->second.pm.rect;
            if (it->second.xid == focusedXid_) focusedXid_ = 0;
            windows_.erase(it);
            requestedActive_ = 0;
            ev.type = InputEvent::Type::Expose;
            ev.window = hwnd;
            ev.x = r.x0;
            ev.y = r.y0;
            ev.width = r.width();
            ev.height = r.height();
            return ev;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& p = reinterpret_cast<const xcb_property_notify_event_t&>(e);
            Host* w = byXid(p.window);
            if (w && w->managed && p.atom == c_.atoms._NET_FRAME_EXTENTS) frameExtentsChanged(*w);
            return std::nullopt;
        }
        case XCB_CLIENT_MESSAGE: {
            const auto& m = reinterpret_cast<const xcb_client_message_event_t&>(e);
            Host* w = byXid(m.window);
            // Only what the window manager decorates can be closed by it.
            if (w && w->managed && m.type == c_.atoms.WM_PROTOCOLS && m.data.data32[0] == c_.atoms.WM_DELETE_WINDOW) {
                ev.type = InputEvent::Type::CloseRequest;
                ev.window = w->pm.hwnd;
                return ev;
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace pm::x11
