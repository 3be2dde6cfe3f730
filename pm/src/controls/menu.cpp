// The WC_MENU window class: items built from menu templates, the item
// queries of the MM_ messages, WinLoadMenu and WinPopupMenu.
#include "controls/control_data.h"
#include "controls/menu.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "controls/classes.h"
#include "controls/frame.h"
#include "controls/private_messages.h"
#include "core/desktop.h"
#include "core/paint.h"
#include "core/trace.h"
#include "res/os2image.h"
#include "res/resources.h"

namespace pm {

// Looks up the window's control data as MenuData. Every caller below treats a null result as "not
// a menu" and stops, including before WM_CREATE has attached the data.
MenuData* menuData(HWND hwnd) {
    return controlData<MenuData>(hwnd);
}

namespace {

// Decoded bitmaps by resource id, shared by the items that show them.
struct BitmapCache : RunState {
    // Keyed by bitmap resource id. A null pointer is stored for an id that has no bitmap or fails
    // to decode, so a repeated lookup of that id does not search again.
    std::map<uint16_t, std::shared_ptr<const gfx::Image>> images;
};

// Item text of the form "#<decimal id>" names a bitmap resource. For example, "#300" gives id 300
// and "#12a" gives null because strtol stops at 'a'. Ids of 0 or below, or above 0xffff, also give
// null. The cache lives in the current desktop's run states, so all menus of the run share decoded
// images.
std::shared_ptr<const gfx::Image> bitmapResource(const std::string& text) {
    auto& cache = Desktop::current()->runStates().get<BitmapCache>().images;
    if (text.size() < 2 || text[0] != '#') return nullptr;
    char* end = nullptr;
    long id = std::strtol(text.c_str() + 1, &end, 10);
    // `*end` must be the terminator: the whole text after '#' has to be the number.
    if (*end || id <= 0 || id > 0xffff) return nullptr;
    auto it = cache.find(static_cast<uint16_t>(id));
    if (it != cache.end()) return it->second;
    std::shared_ptr<const gfx::Image> img;
    // The image stays null if the resource is absent or decoding fails.
    if (auto bytes = res::findResource(res::RT_BITMAP, static_cast<uint16_t>(id)))
        if (auto decoded = res::decodeOs2Bitmap(*bytes)) img = std::make_shared<const gfx::Image>(std::move(*decoded));
    // Stored even when null, so the failure is cached as well.
    cache[static_cast<uint16_t>(id)] = img;
    return img;
}

// Gives the system menu window one item: a button drawn as the system glyph, whose submenu holds
// the window commands. The submenu is a desktop child owned by `menu`, with the id SC_SYSMENU.
void buildSystemMenu(HWND menu, bool sizeable, bool minButton, bool maxButton) {
    MenuData* m = menuData(menu);
    HWND sub = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, menu, HWND_TOP, SC_SYSMENU,
                               nullptr, nullptr);
    struct Entry {
        USHORT id;
        const char* text;
        bool enabled;
    };
    // These starting enabled states follow the frame's style at creation. refreshSystemMenu
    // recomputes them from the frame's state each time the submenu opens. The id 0xffff marks the
    // separator row.
    const Entry entries[] = {
        {SC_RESTORE, "~Restore\tAlt+F5", false},
        {SC_MOVE, "~Move\tAlt+F7", true},
        {SC_SIZE, "~Size\tAlt+F8", sizeable},
        {SC_MINIMIZE, "Mi~nimize\tAlt+F9", minButton},
        {SC_MAXIMIZE, "Ma~ximize\tAlt+F10", maxButton},
        {0xffff, "", false},
        {SC_CLOSE, "~Close\tAlt+F4", true},
    };
    // The submenu's MenuData exists here because WinCreateWindow ran its WM_CREATE (onCreate).
    MenuData* s = menuData(sub);
    for (const Entry& e : entries) {
        MenuItemData it;
        it.id = e.id;
        it.text = e.text;
        // The separator is also marked disabled; selectable() is false for it either way.
        if (e.id == 0xffff) {
            it.style = MIS_SEPARATOR;
            it.attr = MIA_DISABLED;
        } else {
            it.style = MIS_TEXT | MIS_SYSCOMMAND;
            it.attr = e.enabled ? 0 : MIA_DISABLED;
        }
        s->items.push_back(std::move(it));
    }
    // systemGlyph makes layoutActionBar size this item as a square as wide as the bar. It also
    // makes paintBar draw it with drawSystemGlyph instead of text or a bitmap.
    MenuItemData button;
    button.id = SC_SYSMENU;
    button.style = MIS_BITMAP | MIS_SUBMENU | MIS_SYSCOMMAND;
    button.systemGlyph = true;
    button.submenu = sub;
    m->items.push_back(std::move(button));
}

// `menu` 0 means not found. `index` is the position inside `menu`'s own item list, which may be a
// submenu of the menu searched.
struct Found {
    HWND menu = 0;
    int index = -1;
};

// Searches this menu's items first, then each submenu depth-first in item order. A match at an
// outer level therefore wins over one further down, and among duplicate ids the first in that
// order is returned. A window without menu data yields "not found".
Found findItem(HWND menu, USHORT id, bool includeSubmenus) {
    MenuData* m = menuData(menu);
    if (!m) return {};
    for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].id == id) return {menu, static_cast<int>(i)};
    if (includeSubmenus)
        for (const auto& it : m->items)
            if (it.submenu)
                if (Found f = findItem(it.submenu, id, true); f.menu) return f;
    return {};
}

// Measures the items again at once and repaints the whole window. An action bar of zero width
// keeps its old rectangles until it gets a width.
void relayout(HWND hwnd) {
    Desktop* d = Desktop::current();
    Window* w = d->window(hwnd);
    MenuData* m = menuData(hwnd);
    if (!w || !m) return;
    if (m->actionBar) {
        if (w->cx > 0) layoutActionBar(*m, static_cast<int>(w->cx));
    } else {
        layoutPulldown(*m);
    }
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Lays out only when needed. An action bar is laid out again only when its width differs from the
// width last used. A pull-down is laid out only while `layoutWidth` is -1, which buildMenuItems
// sets.
void ensureLayout(HWND hwnd) {
    Window* w = Desktop::current()->window(hwnd);
    MenuData* m = menuData(hwnd);
    if (!w || !m) return;
    if (m->actionBar && m->layoutWidth != w->cx && w->cx > 0) layoutActionBar(*m, static_cast<int>(w->cx));
    if (!m->actionBar && m->layoutWidth < 0) layoutPulldown(*m);
}

// mp1: low word is the item id, and a nonzero high word includes submenus. mp2 points to the RECTL
// to fill. The item's top-down local rectangle is converted using the window height of the menu
// that holds the item.
MRESULT queryItemRect(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    auto* out = static_cast<PRECTL>(PVOIDFROMMP(mp2));
    if (!f.menu || !out) return MRFROMSHORT(FALSE);
    // A pull-down that was never shown has no rectangles yet, so it is measured first.
    ensureLayout(f.menu);
    Window* w = Desktop::current()->window(f.menu);
    *out = fromLocal(menuData(f.menu)->items[f.index].rect, w->cy);
    return MRFROMSHORT(TRUE);
}

}  // namespace

// An index out of range, including the -1 that select and press pass for "none", does nothing.
void menuInvalidateItem(HWND menu, int index) {
    Window* w = Desktop::current()->window(menu);
    MenuData* m = menuData(menu);
    if (!w || !m || index < 0 || index >= static_cast<int>(m->items.size())) return;
    // Checks whether the stored rectangles are current. For a bar they must have been computed for
    // the present width. For a pull-down they must have been measured at all.
    const bool laidOut = m->actionBar ? m->layoutWidth == w->cx : m->layoutWidth >= 0;
    if (!laidOut) {  // the items move at the next paint: all of it
        WinInvalidateRect(menu, nullptr, FALSE);
        return;
    }
    // One pixel around: a pressed bitmap is drawn one pixel down and right.
    RECTL r = fromLocal(m->items[static_cast<size_t>(index)].rect.inflated(1), w->cy);
    WinInvalidateRect(menu, &r, FALSE);
}

// Recursive. Each submenu template becomes its own WC_MENU window, owned by this menu and carrying
// the item's id. It is filled before its item is appended here, so `items` holds parents after
// their complete subtrees.
void buildMenuItems(HWND menu, const std::vector<res::MenuItemTemplate>& items) {
    MenuData* m = menuData(menu);
    if (!m) return;
    for (const auto& t : items) {
        MenuItemData it;
        it.style = t.style;
        it.attr = t.attribute;
        it.id = t.id;
        it.text = t.text;
        if (t.style & MIS_BITMAP) it.bitmap = bitmapResource(t.text);
        if (t.style & MIS_SUBMENU) {
            it.submenu = WinCreateWindow(HWND_DESKTOP, WC_MENU, nullptr, 0, 0, 0, 0, 0, menu, HWND_TOP, t.id,
                                         nullptr, nullptr);
            buildMenuItems(it.submenu, t.submenu);
        }
        // The menu data is looked up again after the submenu window's creation and recursive
        // build, rather than reusing the pointer taken before them.
        m = menuData(menu);
        m->items.push_back(std::move(it));
    }
    // A pull-down is measured when it is first shown or asked for an item's
    // rectangle: most are never opened in a run.
    if (!m->actionBar) m->layoutWidth = -1;
}

namespace {

// The control data is attached on WM_CREATE. A frame's FID_SYSMENU window is always an action bar.
// When its parent is a frame, the system menu is built, and both the minimize and maximize entries
// depend only on whether the frame has an FID_MINMAX child.
void onCreate(HWND hwnd) {
    Window* w = Desktop::current()->window(hwnd);
    auto m = std::make_unique<MenuData>();
    m->actionBar = (w->style & MS_ACTIONBAR) || w->id == FID_SYSMENU;
    w->control = std::move(m);
    if (w->id == FID_SYSMENU && isFrameWindow(w->parent)) {
        const ULONG fs = w->parent->style;
        const bool buttons = WinWindowFromID(w->parent->hwnd, FID_MINMAX) != 0;
        buildSystemMenu(hwnd, (fs & FS_SIZEBORDER) != 0, buttons, buttons);
    }
}

// Menu mode is told first, so it drops this window from its chain. Submenu handles are collected
// before any destroy call, so the loop over `items` finishes before other window procedures run.
void onDestroy(HWND hwnd) {
    menuWindowGone(hwnd);
    MenuData* m = menuData(hwnd);
    if (!m) return;
    std::vector<HWND> subs;
    for (const auto& it : m->items)
        if (it.submenu) subs.push_back(it.submenu);
    for (HWND s : subs) WinDestroyWindow(s);
}

// There are three cases. If this menu is the root in menu mode, it handles the input itself. If it
// is an open member of a mode chain, the point is mapped into the root's window coordinates and
// the root handles it. Otherwise the idle handling applies.
MRESULT pointerInput(HWND hwnd, ULONG msg, MPARAM mp1) {
    if (menuInMode(hwnd)) return menuModeMouse(hwnd, msg, mp1);
    if (HWND root = menuModeRootOf(hwnd)) {
        // An open pull-down hands its pointer input to the tree's root.
        POINTL p{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
        WinMapWindowPoints(hwnd, root, &p, 1);
        return menuModeMouse(root, msg, MPFROM2SHORT(p.x, p.y));
    }
    return menuIdleMouse(hwnd, msg, mp1);
}

// mp1's low word is a zero-based position in this menu only. For example, with 3 items, position 3
// or -1 gives MIT_ERROR.
MRESULT itemIdFromPosition(HWND hwnd, MPARAM mp1) {
    MenuData* m = menuData(hwnd);
    const SHORT pos = static_cast<SHORT>(SHORT1FROMMP(mp1));
    if (!m || pos < 0 || pos >= static_cast<SHORT>(m->items.size())) return MRFROMSHORT(MIT_ERROR);
    return MRFROMSHORT(m->items[pos].id);
}

// `iPosition` is the index within the menu that actually holds the item, which can be a submenu
// when the high word of mp1 asks for submenus. `hItem` is always reported as 0.
MRESULT queryItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    auto* out = static_cast<PMENUITEM>(PVOIDFROMMP(mp2));
    if (!f.menu || !out) return MRFROMSHORT(FALSE);
    const MenuItemData& it = menuData(f.menu)->items[f.index];
    out->iPosition = static_cast<SHORT>(f.index);
    out->afStyle = it.style;
    out->afAttribute = it.attr;
    out->id = it.id;
    out->hwndSubMenu = it.submenu;
    out->hItem = 0;
    return MRFROMSHORT(TRUE);
}

// Always searches submenus. mp1's high word is the buffer size including the terminator. Example:
// for text "~Open\tCtrl+O" (12 chars) and a size of 6, the code copies "~Open", terminates it, and
// returns 5. The tilde and the key name after the tab are part of the text.
MRESULT queryItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), true);
    const SHORT cch = static_cast<SHORT>(SHORT2FROMMP(mp1));
    auto* out = static_cast<char*>(PVOIDFROMMP(mp2));
    if (!f.menu || !out || cch <= 0) return 0;
    const std::string& t = menuData(f.menu)->items[f.index].text;
    const size_t n = std::min<size_t>(t.size(), static_cast<size_t>(cch - 1));
    std::memcpy(out, t.data(), n);
    out[n] = 0;
    return MRFROMSHORT(n);
}

// Always searches submenus. The menu holding the item is re-measured. If that menu's parent is a
// frame, the frame is asked to reformat, because new text can change the bar's height.
MRESULT setItemText(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), true);
    if (!f.menu || !mp2) return MRFROMSHORT(FALSE);
    menuData(f.menu)->items[f.index].text = static_cast<const char*>(PVOIDFROMMP(mp2));
    relayout(f.menu);
    if (HWND owner = WinQueryWindow(f.menu, QW_PARENT); isFrameWindow(Desktop::current()->window(owner)))
        WinSendMsg(owner, PMM_FORMATFRAME, 0, 0);
    return MRFROMSHORT(TRUE);
}

// Returns only the attribute bits named in mp2's low word. For example, with
// MIA_CHECKED|MIA_DISABLED set and mask MIA_CHECKED, it returns MIA_CHECKED. An unknown item also
// returns 0, the same as "no bit set".
MRESULT queryItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return 0;
    return MRFROMSHORT(menuData(f.menu)->items[f.index].attr & SHORT1FROMMP(mp2));
}

// mp2: low word is the mask, high word the new values. Only masked bits change, so mask
// MIA_CHECKED with value 0 clears the check and leaves MIA_DISABLED as it was. Attributes do not
// change item sizes, so only the one item is repainted, and only when a bit actually changed.
MRESULT setItemAttr(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return MRFROMSHORT(FALSE);
    const USHORT mask = SHORT1FROMMP(mp2), value = SHORT2FROMMP(mp2);
    USHORT& a = menuData(f.menu)->items[f.index].attr;
    const USHORT was = a;
    a = static_cast<USHORT>((a & ~mask) | (value & mask));
    if (a != was) menuInvalidateItem(f.menu, f.index);
    return MRFROMSHORT(TRUE);
}

// Inserts into this menu only. mp1 points to the MENUITEM and mp2 to the text. A position below 0
// or past the end appends. With 4 items, `iPosition` 2 goes before the old item 2, and 9 becomes
// 4. Returns the position used.
MRESULT insertItem(HWND hwnd, MPARAM mp1, MPARAM mp2) {
    auto* in = static_cast<PMENUITEM>(PVOIDFROMMP(mp1));
    MenuData* m = menuData(hwnd);
    if (!in || !m) return MRFROMSHORT(MIT_ERROR);
    MenuItemData it;
    it.style = in->afStyle;
    it.attr = in->afAttribute;
    it.id = in->id;
    it.submenu = in->hwndSubMenu;
    if (mp2) it.text = static_cast<const char*>(PVOIDFROMMP(mp2));
    // A bitmap item's text is its "#id", resolved through the shared cache.
    if (it.style & MIS_BITMAP) it.bitmap = bitmapResource(it.text);
    const size_t pos = (in->iPosition < 0 || in->iPosition > static_cast<SHORT>(m->items.size()))
                           ? m->items.size()
                           : static_cast<size_t>(in->iPosition);
    m->items.insert(m->items.begin() + static_cast<long>(pos), std::move(it));
    relayout(hwnd);
    return MRFROMSHORT(pos);
}

// MM_DELETEITEM destroys the item's submenu too, MM_REMOVEITEM keeps it.
MRESULT removeItem(HWND hwnd, MPARAM mp1, bool destroySubmenu) {
    // Returns the number of items left in the menu that held the item, or 0 when it was not found.
    Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
    if (!f.menu) return MRFROMSHORT(0);
    MenuData* m = menuData(f.menu);
    // The handle is read before the erase, since the item is gone afterwards.
    const HWND sub = m->items[f.index].submenu;
    m->items.erase(m->items.begin() + f.index);
    // Indices after the removed item shift, so the selection is cleared rather than left on a
    // different item.
    m->selected = -1;
    relayout(f.menu);
    // The submenu window is destroyed only for MM_DELETEITEM, after the item no longer refers to
    // it.
    if (destroySubmenu && sub) WinDestroyWindow(sub);
    return MRFROMSHORT(m->items.size());
}

}  // namespace

// Window procedure of WC_MENU. Layout happens on WM_SIZE, in relayout, and lazily before painting.
// Mouse and keyboard go through menu mode. The MM_ messages read or change the item list.
MRESULT EXPENTRY MenuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            onCreate(hwnd);
            return 0;
        case WM_DESTROY:
            onDestroy(hwnd);
            return 0;
        case WM_SIZE:
            relayout(hwnd);
            return 0;
        case WM_PAINT:
            ensureLayout(hwnd);
            paintMenu(hwnd);
            return 0;
        // Lays the items out as a bar at the width in mp1, whatever the menu's own kind, and
        // returns the resulting height. The stored `layoutWidth` then lets a paint at that same
        // width skip the layout.
        case PMM_QUERYMENUHEIGHT: {
            MenuData* m = menuData(hwnd);
            if (!m) return 0;
            layoutActionBar(*m, static_cast<int>(LONGFROMMP(mp1)));
            return MRFROMLONG(m->layoutHeight);
        }
        case WM_MOUSEMOVE:
        case WM_BUTTON1DOWN:
        case WM_BUTTON1UP:
        case WM_BUTTON1DBLCLK:
        case WM_BUTTON2DOWN:
        case WM_BUTTON2UP:
        case WM_BUTTON3DOWN:
        case WM_BUTTON3UP:
            return pointerInput(hwnd, msg, mp1);
        // Keys are taken only while this menu is the root in menu mode.
        case WM_CHAR:
            if (menuInMode(hwnd)) return menuModeChar(hwnd, mp1, mp2);
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        // mp1: nonzero low word opens the chosen item's submenu, and the high word is a mnemonic
        // character (0 for none). The mode is recorded as entered from the keyboard.
        case MM_STARTMENUMODE:
            return MRFROMSHORT(menuStartMode(hwnd, SHORT1FROMMP(mp1) != 0,
                                             static_cast<char>(SHORT2FROMMP(mp1)), true));
        case MM_ENDMENUMODE:
            if (menuInMode(hwnd)) menuEndMode();
            return 0;
        case MM_QUERYITEMRECT: return queryItemRect(hwnd, mp1, mp2);
        case MM_QUERYITEMCOUNT: {
            MenuData* m = menuData(hwnd);
            return MRFROMSHORT(m ? m->items.size() : 0);
        }
        case MM_ITEMIDFROMPOSITION: return itemIdFromPosition(hwnd, mp1);
        // Looks in this menu only, never in submenus.
        case MM_ITEMPOSITIONFROMID: {
            Found f = findItem(hwnd, SHORT1FROMMP(mp1), false);
            return MRFROMSHORT(f.menu ? f.index : MIT_NONE);
        }
        // Nonzero only when the item exists and is neither separator, static nor disabled.
        case MM_ISITEMVALID: {
            Found f = findItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
            return MRFROMSHORT(f.menu && menuData(f.menu)->items[f.index].selectable());
        }
        case MM_QUERYITEM: return queryItem(hwnd, mp1, mp2);
        // The length counts the whole text, including the tilde and anything after the tab.
        case MM_QUERYITEMTEXTLENGTH: {
            Found f = findItem(hwnd, SHORT1FROMMP(mp1), true);
            return MRFROMSHORT(f.menu ? menuData(f.menu)->items[f.index].text.size() : 0);
        }
        case MM_QUERYITEMTEXT: return queryItemText(hwnd, mp1, mp2);
        case MM_SETITEMTEXT: return setItemText(hwnd, mp1, mp2);
        case MM_QUERYITEMATTR: return queryItemAttr(hwnd, mp1, mp2);
        case MM_SETITEMATTR: return setItemAttr(hwnd, mp1, mp2);
        case MM_INSERTITEM: return insertItem(hwnd, mp1, mp2);
        case MM_DELETEITEM: return removeItem(hwnd, mp1, true);
        case MM_REMOVEITEM: return removeItem(hwnd, mp1, false);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm

using namespace pm;

extern "C" {

// Only `hmod` 0 is accepted; any other module gives 0. A frame owner gets an action bar with the
// id FID_MENU, and the frame is reformatted after the items exist, so it can size the bar. Any
// other owner gets a menu of style 0 with the id `idMenu`. An error code is set only when the
// template is missing or cannot be parsed.
HWND APIENTRY WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    traceCall("WinLoadMenu", hwndFrame, hmod, idMenu);
    Desktop* d = Desktop::current();
    Window* owner = lookup(hwndFrame);
    if (!d || !owner || hmod != 0) return 0;
    auto bytes = res::findResource(res::RT_MENU, static_cast<uint16_t>(idMenu));
    auto tmpl = bytes ? res::parseMenu(*bytes) : std::nullopt;
    if (!tmpl) {
        d->setError(PMERR_RESOURCE_NOT_FOUND, "menu template not found");
        return 0;
    }
    const bool bar = isFrameWindow(owner);
    HWND menu = WinCreateWindow(hwndFrame, WC_MENU, nullptr, bar ? MS_ACTIONBAR : 0, 0, 0, 0, 0, hwndFrame,
                                HWND_TOP, bar ? FID_MENU : idMenu, nullptr, nullptr);
    if (!menu) return 0;
    buildMenuItems(menu, tmpl->items);
    if (bar) WinSendMsg(hwndFrame, PMM_FORMATFRAME, 0, 0);
    return menu;
}

// Fails unless both windows exist and `hwndMenu` has menu data. Placement and entering menu mode
// are left to menuPopup.
BOOL APIENTRY WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                           ULONG fs) {
    traceCall("WinPopupMenu", hwndParent, hwndOwner, hwndMenu, x, y, idItem, fs);
    if (!lookup(hwndParent) || !lookup(hwndMenu) || !menuData(hwndMenu)) return FALSE;
    return menuPopup(hwndParent, hwndOwner, hwndMenu, x, y, fs) ? TRUE : FALSE;
}

}  // extern "C"
