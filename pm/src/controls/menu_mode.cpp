// Menu mode: while a menu tree is in use, its root menu holds the mouse
// capture and every key.  The chain lists the open menus from the root down.
#include <algorithm>
#include <cctype>

#include "controls/menu.h"
#include "core/desktop.h"
#include "core/help_request.h"
#include "core/paint.h"

namespace pm {

namespace {

// One menu tree at a time. `root` 0 means no menu mode, and `chain[0]` is the root. `button`
// records a mouse button held down over the tree. `popup` marks a root shown by menuPopup, whose
// former parent and command target are kept in `popupParent` and `popupOwner`.
struct Mode : RunState {
    HWND root = 0;
    std::vector<HWND> chain;
    bool keyboard = false;
    bool button = false;
    bool popup = false;
    HWND popupParent = 0;
    HWND popupOwner = 0;
    bool altAlone = false;
};
Desktop& desk() { return *Desktop::current(); }

// The state lives in the current desktop's run states, so every menu of the run sees the same one.
Mode& mode() { return desk().runStates().get<Mode>(); }

// Commands from a pop-up go to the owner given to WinPopupMenu. Those from any other tree go to
// the root menu's owner.
HWND commandTarget() { return mode().popup ? mode().popupOwner : WinQueryWindow(mode().root, QW_OWNER); }

// An index of -1 clears the selection. Only the old and new items are repainted, and a -1 among
// them is ignored by menuInvalidateItem.
void select(HWND menu, int index) {
    MenuData* m = menuData(menu);
    if (!m || m->selected == index) return;
    const int was = m->selected;
    m->selected = index;
    menuInvalidateItem(menu, was);
    menuInvalidateItem(menu, index);
}

// Sets the bitmap item held down, repainting the one that was and the one that is.
void press(HWND menu, MenuData& m, int index) {
    if (m.pressed == index) return;
    const int was = m.pressed;
    m.pressed = index;
    menuInvalidateItem(menu, was);
    menuInvalidateItem(menu, index);
}

// Clearing the selection and press state means the menu shows nothing highlighted when next
// opened.
void hideMenu(HWND menu) {
    if (MenuData* m = menuData(menu)) {
        m->selected = -1;
        m->pressed = -1;
    }
    WinShowWindow(menu, FALSE);
}

// Hides and drops every menu below `menu` in the chain, deepest first, so `menu` becomes the last
// open one.
void closeAfter(HWND menu) {
    while (!mode().chain.empty() && mode().chain.back() != menu) {
        hideMenu(mode().chain.back());
        mode().chain.pop_back();
    }
}

// The rectangle is in screen coordinates, from the window's screen origin to origin plus size.
gfx::Rect screenRectOf(HWND menu) {
    Window* w = desk().window(menu);
    if (!w) return {};
    POINTL o = desk().screenOrigin(*w);
    return {static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.x + w->cx), static_cast<int>(o.y + w->cy)};
}

// As PM does: a menu shorter than its monitor's work area (lo..hi) is moved
// until it fits; a taller one starts at the top of it.
LONG fitVertically(LONG y, LONG h, LONG lo, LONG hi) {
    // The first branch handles a menu at least as tall as the area, whose top is put at `hi`. It
    // also guarantees lo <= hi - h for std::clamp. Example: with area 0..768 and h 200, y 700
    // becomes 568. With h 900, y becomes -132.
    if (h >= hi - lo) return hi - h;
    return std::clamp<LONG>(y, lo, hi - h);
}

// The right edge is pulled in first, then the left edge wins. Example: with area 0..1024 and w
// 200, x 900 becomes 824. A menu wider than the area starts at `lo`.
LONG fitHorizontally(LONG x, LONG w, LONG lo, LONG hi) {
    return std::max<LONG>(lo, std::min<LONG>(x, hi - w));
}

// Item rectangles are top-down inside the parent, so the screen top is origin + height − y0.
// Example: with parent height 20, item y 0..20 and origin y 700, the item spans 700..720. Below a
// bar item the submenu hangs down from its bottom, and goes above it if it would leave the area
// there and fits above. A cascade overlaps the right edge of its item by 2 pixels with its top 2
// pixels higher, and flips to the parent's left side when it would pass the area's right edge.
void positionSubmenu(HWND parent, const MenuItemData& item, HWND sub) {
    MenuData* sm = menuData(sub);
    MenuData* pm_ = menuData(parent);
    Window* pw = desk().window(parent);
    if (!sm || !pm_ || !pw) return;
    gfx::Rect size = layoutPulldown(*sm);
    const LONG w = size.width(), h = size.height();
    POINTL o = desk().screenOrigin(*pw);
    const LONG left = o.x + item.rect.x0, right = o.x + item.rect.x1;
    const LONG top = o.y + pw->cy - item.rect.y0, bottom = o.y + pw->cy - item.rect.y1;
    // The submenu stays on the monitor of the item it opens from.
    const RECTL area = desk().workAreas().at(POINTL{left + (right - left) / 2, bottom + (top - bottom) / 2});
    LONG x, y;
    if (pm_->actionBar) {
        x = left;
        y = bottom - h;
        if (y < area.yBottom && top + h <= area.yTop) y = top;
    } else {
        x = right - 2;
        y = top + 2 - h;
        if (x + w > area.xRight) x = o.x - w + 2;
    }
    x = fitHorizontally(x, w, area.xLeft, area.xRight);
    y = fitVertically(y, h, area.yBottom, area.yTop);
    WinSetWindowPos(sub, HWND_TOP, x, y, w, h, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
}

// Searches up to n items from `from` in steps of `step`, wrapping at both ends. Example: with n 5,
// from -1 and step -1, item 4 is checked first. Returns -1 for an empty menu or one with no
// selectable item.
int firstSelectable(const MenuData& m, int from, int step) {
    const int n = static_cast<int>(m.items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
        i = ((i % n) + n) % n;
        if (m.items[i].selectable()) return i;
        i += step;
    }
    return -1;
}

// The system menu offers only what the frame can do in its present state.
void refreshSystemMenu(HWND sysMenu, HWND sub) {
    // Only the frame's FID_SYSMENU window with a parent is refreshed. Rows with other ids, such as
    // the separator, keep their attributes.
    Window* w = desk().window(sysMenu);
    MenuData* sm = menuData(sub);
    if (!w || !sm || w->id != FID_SYSMENU || !w->parent) return;
    const ULONG st = w->parent->style;
    const bool minimized = st & WS_MINIMIZED, maximized = st & WS_MAXIMIZED;
    const bool hasMinMax = WinWindowFromID(w->parent->hwnd, FID_MINMAX) != 0;
    for (auto& it : sm->items) {
        bool on = true;
        switch (it.id) {
            case SC_RESTORE: on = minimized || maximized; break;
            case SC_MOVE: on = !maximized; break;
            case SC_SIZE: on = (st & FS_SIZEBORDER) && !minimized && !maximized; break;
            case SC_MINIMIZE: on = hasMinMax && !minimized; break;
            case SC_MAXIMIZE: on = hasMinMax && !maximized; break;
            case SC_CLOSE: on = true; break;
            default: continue;
        }
        it.attr = static_cast<USHORT>(on ? (it.attr & ~MIA_DISABLED) : (it.attr | MIA_DISABLED));
    }
}

// Shows one item's submenu as the new deepest menu. Everything deeper than `menu` is closed first,
// so the chain stays a single path from the root. `selectFirst` highlights the first selectable
// row (used for keyboard opening). Otherwise nothing is highlighted.
void openSubmenu(HWND menu, int index, bool selectFirst) {
    MenuData* m = menuData(menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    const MenuItemData item = m->items[index];
    if (!item.submenu) return;
    closeAfter(menu);
    refreshSystemMenu(menu, item.submenu);
    if (MenuData* sm = menuData(item.submenu)) {
        sm->selected = selectFirst ? firstSelectable(*sm, 0, 1) : -1;
        sm->pressed = -1;
    }
    positionSubmenu(menu, item, item.submenu);
    mode().chain.push_back(item.submenu);
}

// Only a selectable item without a submenu is carried out. The target is read before menuEndMode,
// because that call resets the mode and with it the pop-up owner. WM_SYSCOMMAND, WM_HELP or
// WM_COMMAND is posted with the item id, CMDSRC_MENU and whether the mouse chose it. Nothing is
// posted when there is no target.
void execute(HWND menu, int index, bool mouse) {
    MenuData* m = menuData(menu);
    if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    const MenuItemData item = m->items[index];
    if (!item.selectable() || item.submenu) return;
    HWND target = commandTarget();
    menuEndMode();
    ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (item.style & MIS_HELP) ? WM_HELP : WM_COMMAND;
    if (target) WinPostMsg(target, msg, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, mouse ? TRUE : FALSE));
}

struct Hit {
    HWND menu = 0;
    int index = -1;
};

// Looks from the deepest open menu upward, so a cascade lying over its parent wins. The screen
// point is turned into top-down local coordinates. Example: with window height 100 and bottom at
// screen y 500, screen y 599 is local row 0. Over a menu but between items gives index -1.
Hit hitTest(POINTL screen) {
    for (auto it = mode().chain.rbegin(); it != mode().chain.rend(); ++it) {
        gfx::Rect r = screenRectOf(*it);
        if (screen.x < r.x0 || screen.x >= r.x1 || screen.y < r.y0 || screen.y >= r.y1) continue;
        Window* w = desk().window(*it);
        MenuData* m = menuData(*it);
        gfx::Point local{static_cast<int>(screen.x - r.x0), static_cast<int>(w->cy - 1 - (screen.y - r.y0))};
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].rect.contains(local)) return {*it, static_cast<int>(i)};
        return {*it, -1};
    }
    return {};
}

// Resets the whole mode state, then gives the root the keyboard and the mouse capture.
void begin(HWND root, bool keyboard) {
    mode() = Mode{};
    mode().root = root;
    mode().chain = {root};
    mode().keyboard = keyboard;
    desk().input().setKeyboardGrab(root);
    WinSetCapture(HWND_DESKTOP, root);
}

// Window coordinates in mp1 are signed 16-bit values relative to `menu`.
POINTL toScreen(HWND menu, MPARAM mp1) {
    POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
    WinMapWindowPoints(menu, HWND_DESKTOP, &p, 1);
    return p;
}

}  // namespace

void menuCancelMode() {
    if (mode().root) menuEndMode();
}

bool menuInMode(HWND root) { return mode().root && mode().root == root; }

bool menuChainMember(HWND root, HWND menu) {
    return mode().root && mode().root == root && std::find(mode().chain.begin(), mode().chain.end(), menu) != mode().chain.end();
}

HWND menuModeRootOf(HWND menu) {
    if (!mode().root || std::find(mode().chain.begin(), mode().chain.end(), menu) == mode().chain.end()) return 0;
    return mode().root;
}

// The state is copied and cleared before anything else. The calls that follow then run outside
// menu mode, and a nested call returns at once. The root itself stays visible unless it is a
// pop-up, which is hidden and returned to its former parent. Capture and keyboard grab are
// released only while the root still holds them.
void menuEndMode() {
    if (!mode().root) return;
    Mode old = mode();
    mode() = Mode{};
    for (size_t i = 1; i < old.chain.size(); ++i) hideMenu(old.chain[i]);
    if (MenuData* m = menuData(old.root)) {
        select(old.root, -1);
        press(old.root, *m, -1);
    }
    if (desk().input().capture() == old.root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
    if (desk().input().keyboardGrab() == old.root) desk().input().setKeyboardGrab(0);
    if (old.popup) {
        WinShowWindow(old.root, FALSE);
        if (old.popupParent && desk().window(old.popupParent)) WinSetParent(old.root, old.popupParent, FALSE);
    }
}

// When the root is destroyed, the mode is forgotten without the repaints of menuEndMode. When an
// open member is destroyed, it and every menu after it leave the chain.
void menuWindowGone(HWND menu) {
    if (!mode().root) return;
    if (mode().root == menu) {
        if (desk().input().keyboardGrab() == menu) desk().input().setKeyboardGrab(0);
        mode() = Mode{};
        return;
    }
    auto it = std::find(mode().chain.begin(), mode().chain.end(), menu);
    if (it != mode().chain.end()) mode().chain.erase(it, mode().chain.end());
}

// The starting item is the first selectable one whose mnemonic matches, or, without a mnemonic,
// the first selectable item. Nothing starts when there is none. A running mode is ended first. The
// item's submenu opens when asked for or when a mnemonic chose the item, with its first row
// selected.
bool menuStartMode(HWND root, bool openSub, char mnemonic, bool keyboard) {
    MenuData* m = menuData(root);
    if (!m || m->items.empty()) return false;
    int index = -1;
    if (mnemonic) {
        const char want = static_cast<char>(std::toupper(static_cast<unsigned char>(mnemonic)));
        for (size_t i = 0; i < m->items.size(); ++i)
            if (m->items[i].selectable() && mnemonicOf(m->items[i]) == want) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) return false;
    } else {
        index = firstSelectable(*m, 0, 1);
        if (index < 0) return false;
    }
    if (mode().root) menuEndMode();
    begin(root, keyboard);
    select(root, index);
    if ((openSub || mnemonic) && menuData(root)->items[index].submenu) openSubmenu(root, index, true);
    return true;
}

// x and y are relative to `parent` and are mapped to the screen before the PU_ constraint flags
// apply. The menu is moved under the desktop while open, and its former parent is remembered for
// menuEndMode. begin takes the keyboard, so it is let go again unless PU_KEYBOARD was given.
bool menuPopup(HWND parent, HWND owner, HWND menu, LONG x, LONG y, ULONG fs) {
    MenuData* m = menuData(menu);
    if (!m) return false;
    if (mode().root) menuEndMode();
    POINTL p{x, y};
    WinMapWindowPoints(parent, HWND_DESKTOP, &p, 1);
    gfx::Rect size = layoutPulldown(*m);
    const LONG w = size.width(), h = size.height();
    // Held inside the work area of the monitor of the point it opens at.
    const RECTL area = desk().workAreas().at(p);
    LONG sx = p.x, sy = p.y;
    if (fs & PU_HCONSTRAIN) sx = fitHorizontally(sx, w, area.xLeft, area.xRight);
    if (fs & PU_VCONSTRAIN) sy = fitVertically(sy, h, area.yBottom, area.yTop);
    HWND oldParent = WinQueryWindow(menu, QW_PARENT);
    if (oldParent != HWND_DESKTOP) WinSetParent(menu, HWND_DESKTOP, FALSE);
    m->selected = -1;
    m->pressed = -1;
    WinSetWindowPos(menu, HWND_TOP, sx, sy, w, h, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ZORDER);
    begin(menu, (fs & PU_KEYBOARD) != 0);
    mode().popup = true;
    mode().popupParent = oldParent;
    mode().popupOwner = owner;
    mode().button = (fs & (PU_MOUSEBUTTON1DOWN | PU_MOUSEBUTTON2DOWN)) != 0;
    if (!(fs & PU_KEYBOARD)) desk().input().setKeyboardGrab(0);
    return true;
}

// Only action bars react. Mouse moves return FALSE and other button messages TRUE. A button-1
// press on a selectable item enters menu mode with the button marked down. An item with a submenu
// opens it without selecting a row. Any other item is shown pressed, and onRelease carries it out.
MRESULT menuIdleMouse(HWND menu, ULONG msg, MPARAM mp1) {
    MenuData* m = menuData(menu);
    Window* w = desk().window(menu);
    if (!m || !w || !m->actionBar) return MRFROMSHORT(FALSE);
    if (msg != WM_BUTTON1DOWN && msg != WM_BUTTON1DBLCLK) return MRFROMSHORT(msg != WM_MOUSEMOVE);
    // Window y counts up from the bottom, and item rectangles count down from the top, hence cy −
    // 1 − y.
    gfx::Point local{static_cast<SHORT>(SHORT1FROMMP(mp1)),
                     static_cast<int>(w->cy - 1 - static_cast<SHORT>(SHORT2FROMMP(mp1)))};
    for (size_t i = 0; i < m->items.size(); ++i) {
        if (!m->items[i].rect.contains(local) || !m->items[i].selectable()) continue;
        begin(menu, false);
        mode().button = true;
        select(menu, static_cast<int>(i));
        if (m->items[i].submenu)
            openSubmenu(menu, static_cast<int>(i), false);
        else
            press(menu, *m, static_cast<int>(i));
        break;
    }
    return MRFROMSHORT(TRUE);
}

namespace {

// Where the pointer is while menu mode holds the mouse.
enum class Place {
    Outside,  // over no open menu
    Bar,      // over the action bar that is the tree's root
    Menu,     // over an open pull-down, cascade or pop-up
};

struct Pointer {
    Place place = Place::Outside;
    HWND menu = 0;
    MenuData* data = nullptr;
    int index = -1;  // the item under the pointer, -1 for none

    // Valid only when `index` >= 0.
    const MenuItemData& item() const { return data->items[index]; }
    bool onSelectable() const { return index >= 0 && item().selectable(); }
};

// Only a root that is an action bar counts as Bar. A pop-up root counts as Menu.
Pointer classify(POINTL screen) {
    const Hit hit = hitTest(screen);
    if (!hit.menu) return {};
    MenuData* m = menuData(hit.menu);
    const Place place = hit.menu == mode().root && m->actionBar ? Place::Bar : Place::Menu;
    return {place, hit.menu, m, hit.index};
}

// Selects the item in its menu, closes what was open below that menu and
// opens the item's cascade.
void selectInMenu(const Pointer& p) {
    closeAfter(p.menu);
    select(p.menu, p.index);
    if (p.item().submenu) openSubmenu(p.menu, p.index, false);
}

// On the bar a press opens the item's pull-down, or presses an item that
// has none; a second press on the open one, or a press beside the items,
// leaves menu mode.
void pressOnBar(HWND root, const Pointer& p) {
    // Ends menu mode on a press beside the items, on an unselectable item, or on the selected item
    // while a pull-down is open.
    if (!p.onSelectable() || (p.index == p.data->selected && mode().chain.size() > 1)) {
        menuEndMode();
        return;
    }
    select(root, p.index);
    if (p.item().submenu) {
        openSubmenu(root, p.index, false);
    } else {
        closeAfter(root);
        press(root, *p.data, p.index);
    }
}

// A press beside every open menu leaves menu mode.
void onPress(HWND root, const Pointer& p) {
    // A press outside every open menu ends menu mode.
    if (p.place == Place::Outside) {
        menuEndMode();
        return;
    }
    // Recorded so that onMove lets the bar selection follow the pointer while the button is held.
    mode().button = true;
    if (p.place == Place::Bar)
        pressOnBar(root, p);
    else if (p.onSelectable())
        selectInMenu(p);
}

// The selection follows the pointer; on the bar only while a pull-down is
// open or the button is down.
void onMove(HWND root, const Pointer& p) {
    // In a pull-down the selection follows the pointer and opens cascades. On the bar it moves
    // only while something is open below it or the button is held. Moving clears a pressed bar
    // item. Moving onto a bar item without a submenu closes the open pull-downs.
    if (!p.onSelectable() || p.index == p.data->selected) return;
    if (p.place == Place::Menu) {
        selectInMenu(p);
        return;
    }
    if (mode().chain.size() == 1 && !mode().button) return;
    select(root, p.index);
    press(root, *p.data, -1);
    if (p.item().submenu)
        openSubmenu(root, p.index, false);
    else
        closeAfter(root);
}

// A release on the bar item that was pressed, or on an item without a
// cascade, chooses it.
void onRelease(HWND root, const Pointer& p) {
    // When a bar item was pressed, releasing over that same item carries it out. Releasing
    // elsewhere ends menu mode, but only if nothing is open below the bar. Otherwise a release on
    // a selectable item without a submenu carries it out, so a press, drag and release through a
    // pull-down chooses the item under the pointer.
    mode().button = false;
    MenuData* rm = menuData(root);
    const int pressed = rm ? rm->pressed : -1;
    if (rm && pressed >= 0) {
        press(root, *rm, -1);
        if (p.menu == root && p.index == pressed)
            execute(root, pressed, true);
        else if (mode().chain.size() == 1)
            menuEndMode();
        return;
    }
    if (p.onSelectable() && !p.item().submenu) execute(p.menu, p.index, true);
}

}  // namespace

// Every pointer message is consumed. Buttons 2 and 3 only end menu mode when pressed outside the
// open menus.
MRESULT menuModeMouse(HWND root, ULONG msg, MPARAM mp1) {
    const Pointer p = classify(toScreen(root, mp1));
    switch (msg) {
        case WM_BUTTON1DOWN:
        case WM_BUTTON1DBLCLK: onPress(root, p); break;
        case WM_MOUSEMOVE: onMove(root, p); break;
        case WM_BUTTON1UP: onRelease(root, p); break;
        case WM_BUTTON2DOWN:
        case WM_BUTTON3DOWN:
            if (p.place == Place::Outside) menuEndMode();
            break;
        default: break;
    }
    return MRFROMSHORT(TRUE);
}

namespace {

// The menus a key in menu mode acts on.
struct KeyTarget {
    // `menu` is the data of `deepest`, and `rootMenu` that of `root`. onBar() is true when the
    // action bar has nothing open below it.
    HWND root;
    HWND deepest;  // the open menu furthest down the chain
    MenuData& menu;
    MenuData& rootMenu;
    bool onBar() const { return deepest == root && rootMenu.actionBar; }
};

// Alt alone (pressed and released with nothing between) leaves menu mode;
// Alt, Shift and Ctrl by themselves do nothing else.  True when handled.
bool modifierKey(USHORT fs, USHORT vk) {
    // Every key-up is consumed. Releasing Alt ends menu mode only if no other key came since Alt
    // went down. A repeated Alt press (KC_PREVDOWN) does not count as Alt alone.
    if (fs & KC_KEYUP) {
        if (vk == VK_ALT && mode().altAlone) menuEndMode();
        mode().altAlone = false;
        return true;
    }
    if (vk == VK_ALT) {
        mode().altAlone = !(fs & KC_PREVDOWN);
        return true;
    }
    return vk == VK_SHIFT || vk == VK_CTRL;
}

// Callers call this only while the chain holds more than the root.
void closeDeepest(const KeyTarget& t) {
    hideMenu(t.deepest);
    mode().chain.pop_back();
}

// Closes the pull-downs and moves to the next selectable bar item, wrapping around. Example: with
// 4 items, the selection at 3 and dir +1, the search starts at 4 and wraps to 0.
int stepBar(const KeyTarget& t, int dir) {
    closeAfter(t.root);
    const int next = firstSelectable(t.rootMenu, t.rootMenu.selected + dir, dir);
    select(t.root, next);
    return next;
}

// Left and right walk the action bar, open a cascade or close one.
void sidewaysKey(const KeyTarget& t, int dir) {
    if (t.onBar()) {
        stepBar(t, dir);
        return;
    }
    if (dir > 0 && t.menu.selected >= 0 && t.menu.items[t.menu.selected].submenu) {
        openSubmenu(t.deepest, t.menu.selected, true);
        return;
    }
    // Left closes the deepest menu when it is a cascade inside a pull-down, or when the root is
    // not a bar. A pop-up root alone stays open.
    if (dir < 0 && (mode().chain.size() > 2 || !t.rootMenu.actionBar)) {
        if (mode().chain.size() > 1) closeDeepest(t);
        return;
    }
    // Otherwise, in a bar's pull-down, left or right switches to the neighbouring bar item and
    // opens its pull-down with the first row selected.
    if (t.rootMenu.actionBar) {
        const int next = stepBar(t, dir);
        if (next >= 0 && t.rootMenu.items[next].submenu) openSubmenu(t.root, next, true);
    }
}

// Up and down open the bar's pull-down or move within a pull-down.
void upDownKey(const KeyTarget& t, int dir) {
    if (t.onBar()) {
        if (t.rootMenu.selected >= 0 && t.rootMenu.items[t.rootMenu.selected].submenu)
            openSubmenu(t.root, t.rootMenu.selected, true);
        return;
    }
    // With nothing selected, down starts at item 0 and up at -1, which wraps to the last item.
    const int from = t.menu.selected < 0 ? (dir > 0 ? 0 : -1) : t.menu.selected + dir;
    select(t.deepest, firstSelectable(t.menu, from, dir));
}

void choose(const KeyTarget& t, int index) {
    if (t.menu.items[index].submenu)
        openSubmenu(t.deepest, index, true);
    else
        execute(t.deepest, index, false);
}

// A character chooses the item of the deepest menu whose mnemonic it is.
void mnemonicKey(const KeyTarget& t, UCHAR ch) {
    // The first selectable item of the deepest menu with a matching mnemonic is chosen. With no
    // match, the warning alarm sounds.
    const char want = static_cast<char>(std::toupper(ch));
    for (size_t i = 0; i < t.menu.items.size(); ++i) {
        const MenuItemData& it = t.menu.items[i];
        if (!it.selectable() || mnemonicOf(it) != want) continue;
        closeAfter(t.deepest);
        select(t.deepest, static_cast<int>(i));
        choose(t, static_cast<int>(i));
        return;
    }
    desk().backend().alarm(WA_WARNING);
}

}  // namespace

// Virtual-key and character codes are read only when their KC_ flags say they are present. Any key
// other than a lone modifier clears `altAlone` and marks the mode as keyboard-driven. Every key is
// consumed.
MRESULT menuModeChar(HWND root, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const UCHAR ch = (fs & KC_CHAR) ? static_cast<UCHAR>(SHORT1FROMMP(mp2)) : 0;
    if (modifierKey(fs, vk)) return MRFROMSHORT(TRUE);
    mode().altAlone = false;
    mode().keyboard = true;
    const HWND deepest = mode().chain.back();
    MenuData* m = menuData(deepest);
    MenuData* rm = menuData(root);
    if (!m || !rm) return MRFROMSHORT(TRUE);
    const KeyTarget t{root, deepest, *m, *rm};
    switch (vk) {
        // Esc closes only the deepest open menu, and leaves menu mode when the root alone is open.
        case VK_ESC:
            if (mode().chain.size() > 1)
                closeDeepest(t);
            else
                menuEndMode();
            break;
        case VK_F10: menuEndMode(); break;
        case VK_F1: {
            // Help on the highlighted item of the deepest open menu.
            const USHORT item = m->selected >= 0 ? m->items[m->selected].id : 0;
            // Raises a help request with the deepest menu's window id and the selected item's id,
            // or 0 when no item is selected.
            raiseHelpRequest(HLPM_MENU, WinQueryWindowUShort(deepest, QWS_ID), item);
            break;
        }
        case VK_LEFT: sidewaysKey(t, -1); break;
        case VK_RIGHT: sidewaysKey(t, 1); break;
        case VK_UP: upDownKey(t, -1); break;
        case VK_DOWN: upDownKey(t, 1); break;
        // Home and End act only inside a pull-down or pop-up, not on the bar.
        case VK_HOME:
            if (!t.onBar()) select(deepest, firstSelectable(*m, 0, 1));
            break;
        case VK_END:
            if (!t.onBar()) select(deepest, firstSelectable(*m, -1, -1));
            break;
        case VK_ENTER:
        case VK_NEWLINE:
            if (m->selected >= 0) choose(t, m->selected);
            break;
        default:
            // Printable characters typed without Ctrl are looked up as mnemonics.
            if (ch > ' ' && !(fs & KC_CTRL)) mnemonicKey(t, ch);
            break;
    }
    return MRFROMSHORT(TRUE);
}

}  // namespace pm
