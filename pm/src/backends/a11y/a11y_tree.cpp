#include "backends/a11y/a11y_tree.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

#include "controls/classes.h"
#include "controls/frame.h"
#include "controls/menu.h"
#include "controls/private_messages.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "gfx/cp437.h"
#include "help/instance.h"
#include "help/viewer_text.h"
#include "pm/driver_types.h"

namespace pm::a11y {

namespace {

std::string trim(std::string s) {
    const size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

Window* win(HWND hwnd) {
    Desktop* d = Desktop::current();
    return d ? d->window(hwnd) : nullptr;
}

bool isMenu(const Window* w) { return w && isOfClass(w, WC_MENU); }
bool isMinMax(const Window* w) { return w && isOfClass(w, reinterpret_cast<PCSZ>(kMinMaxClass)); }
// The help window's page: a client of a frame that shows a help panel.
bool isHelpPage(const Window* w) {
    return w && w->parent && isOfClass(w->parent, WC_FRAME) && !help::helpPanelText(w->hwnd).empty();
}

// A top-level frame with nothing but a text for its client (no title bar,
// menu or buttons): a tooltip.  Its text, else null.
const Window* tooltipText(const Window* frame) {
    Desktop* d = Desktop::current();
    if (!isOfClass(frame, WC_FRAME) || frame->parent != &d->root()) return nullptr;
    const Window* text = nullptr;
    for (const Window* c : frame->children) {
        if (c->id != FID_CLIENT || !isOfClass(c, WC_STATIC) || (c->style & 0xF) != SS_TEXT) return nullptr;
        text = c;
    }
    return text;
}

const char* minMaxName(USHORT command) {
    switch (command) {
        case SC_MINIMIZE: return "Minimize";
        case SC_MAXIMIZE: return "Maximize";
        default: return "Restore";
    }
}
ULONG primaryStyle(const Window* w) { return w->style & 0x000F; }

// The menu item whose submenu `menu` is, searched from every frame's menus;
// 0 for a menu that is nobody's submenu (an action bar, a popup).
PmA11yId submenuOwner(HWND menu) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    std::function<PmA11yId(HWND, int)> search = [&](HWND m, int depth) -> PmA11yId {
        const MenuData* md = menuData(m);
        if (!md || depth > 8) return 0;
        for (size_t i = 0; i < md->items.size(); ++i) {
            const HWND sub = md->items[i].submenu;
            if (!sub) continue;
            if (sub == menu) return itemId(m, static_cast<int>(i));
            if (PmA11yId found = search(sub, depth + 1)) return found;
        }
        return 0;
    };
    for (Window* top : d->root().children) {
        for (Window* c : top->children)
            if (isMenu(c))
                if (PmA11yId found = search(c->hwnd, 0)) return found;
        if (isMenu(top) && top->hwnd != menu)
            if (PmA11yId found = search(top->hwnd, 0)) return found;
    }
    return 0;
}

bool isMessageBox(const Window* w) {
    for (const Window* c : w->children)
        if (c->id == kMessageBoxTextId && isOfClass(c, WC_STATIC)) return true;
    return false;
}

std::string windowText(const Window* w) { return w->text; }

// A frame's client of the program's own class with nothing in it to read
// (no text, no windows): a screen reader would only say "panel".  While
// it has the focus, its frame is said to have it.
bool isBareClient(const Window* w) {
    return w->id == FID_CLIENT && w->parent && isOfClass(w->parent, WC_FRAME) && w->cls && !w->cls->name.empty() &&
           w->children.empty() && trim(w->text).empty() && !isHelpPage(w);
}

// The window said to have the focus.
const Window* focusHolder(Desktop& d) {
    const Window* f = d.window(d.focus());
    return f && isBareClient(f) ? f->parent : f;
}

// A static text ending in a colon names the nearest window to its right
// whose rows overlap its own, among its siblings.
const Window* labelled(const Window* label) {
    if (!label->parent || !isOfClass(label, WC_STATIC) || (label->style & 0xF) != SS_TEXT) return nullptr;
    const std::string t = trim(label->text);
    if (t.empty() || t.back() != ':') return nullptr;
    const Window* best = nullptr;
    for (const Window* s : label->parent->children) {
        if (s == label || s->x < label->x + label->cx / 2) continue;
        if (s->y >= label->y + label->cy || label->y >= s->y + s->cy) continue;
        if (isOfClass(s, WC_STATIC) && (s->style & 0xF) == SS_GROUPBOX) continue;
        if (!best || s->x < best->x) best = s;
    }
    return best;
}

bool isTextLine(const Window* w) { return isOfClass(w, WC_STATIC) && (w->style & 0xF) == SS_TEXT; }

// The text line right above `line` in the same column (same left edge and
// width, less than a line's height apart): the line it continues.
const Window* lineAbove(const Window* line) {
    for (const Window* s : line->parent->children) {
        if (s == line || !isTextLine(s) || s->x != line->x || s->cx != line->cx) continue;
        const LONG gap = s->y - (line->y + line->cy);  // y grows upwards
        if (gap >= 0 && gap < line->cy) return s;
    }
    return nullptr;
}

const Window* directLabelOf(const Window* w) {
    for (const Window* s : w->parent->children)
        if (s != w && labelled(s) == w) return s;
    return nullptr;
}

// The label of a window; a text line with none of its own that continues
// a labelled one (the second line of a summary) shares that one's label.
const Window* labelOf(const Window* w) {
    if (!w->parent) return nullptr;
    if (const Window* label = directLabelOf(w)) return label;
    if (!isTextLine(w) || labelled(w)) return nullptr;
    const Window* line = w;
    for (int depth = 0; depth < 16; ++depth) {
        line = lineAbove(line);
        if (!line || labelled(line)) return nullptr;
        if (const Window* label = directLabelOf(line)) return label;
    }
    return nullptr;
}

// A dialog's labelled text fields as "Label: value." in reading order (top
// to bottom, then left to right); the lines that continue a field joined to
// it.  Entry fields and lists are left out: they are read as they get the
// focus.  Empty when it has none.
std::string labelledFields(const Window* frame) {
    std::vector<const Window*> labels;
    for (const Window* c : frame->children)
        if (c->visible() && labelled(c)) labels.push_back(c);
    auto readingOrder = [](const Window* a, const Window* b) { return a->y != b->y ? a->y > b->y : a->x < b->x; };
    std::sort(labels.begin(), labels.end(), readingOrder);
    // Each text line with its label, found once.
    std::vector<std::pair<const Window*, const Window*>> lines;
    for (const Window* c : frame->children)
        if (c->visible() && isTextLine(c))
            if (const Window* label = labelOf(c)) lines.emplace_back(c, label);
    std::string out;
    for (const Window* label : labels) {
        std::vector<const Window*> values;
        for (const auto& [line, itsLabel] : lines)
            if (itsLabel == label) values.push_back(line);
        std::sort(values.begin(), values.end(), readingOrder);
        // One line of words: the lines' own breaks and margins are spaces.
        std::string value;
        for (const Window* v : values) {
            for (char c : v->text + ' ') {
                const bool space = c == ' ' || c == '\t' || c == '\r' || c == '\n';
                if (space && (value.empty() || value.back() == ' ')) continue;
                value.push_back(space ? ' ' : c);
            }
        }
        if (!value.empty() && value.back() == ' ') value.pop_back();
        if (value.empty()) continue;
        if (!out.empty()) out += ' ';
        out += trim(label->text) + ' ' + value;
        if (value.back() != '.' && value.back() != '!' && value.back() != '?') out += '.';
    }
    return out;
}

// In device pixels; nodeOf() turns them into the screen's.
gfx::Rect screenRect(const Window& w) { return Desktop::current()->deviceRect(w); }

MenuItemData* menuItem(PmA11yId id, MenuData** menu = nullptr) {
    MenuData* md = menuData(windowOf(id));
    const int i = itemOf(id);
    if (!md || i < 0 || i >= static_cast<int>(md->items.size())) return nullptr;
    if (menu) *menu = md;
    return &md->items[static_cast<size_t>(i)];
}

std::string itemName(HWND menu, const MenuItemData& item) {
    if (!(item.style & MIS_BITMAP)) return splitMenuText(item.text).name;
    if (const Window* w = win(menu); w && w->id == FID_SYSMENU && item.submenu) return "System Menu";
    // A picture: the program's string of the same number (its tooltip),
    // else the text item of the same command in the menu.
    char buf[256] = {};
    if (WinLoadString(kAnchorBlock, NULLHANDLE, item.id, sizeof buf, buf) > 0) return trim(buf);
    if (const MenuData* md = menuData(menu))
        for (const MenuItemData& other : md->items)
            if (&other != &item && !(other.style & MIS_BITMAP)) {
                if (other.id == item.id) return splitMenuText(other.text).name;
                if (const MenuData* sub = menuData(other.submenu))
                    for (const MenuItemData& s : sub->items)
                        if (s.id == item.id && !(s.style & MIS_BITMAP)) return splitMenuText(s.text).name;
            }
    return {};
}

std::vector<std::string> listItems(HWND list) {
    std::vector<std::string> out;
    const LONG n = LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n && i < 100000; ++i) {
        char buf[512] = {};
        WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), MPFROMP(buf));
        out.emplace_back(buf);
    }
    return out;
}

HWND menuOwnerForCommand(HWND menu) {
    // Up the submenus to the tree's root; its owner gets the command.
    HWND m = menu;
    for (int depth = 0; depth < 16; ++depth) {
        const PmA11yId up = submenuOwner(m);
        if (!up) break;
        m = windowOf(up);
    }
    return WinQueryWindow(m, QW_OWNER);
}

}  // namespace

MenuText splitMenuText(const std::string& text) {
    MenuText t;
    const size_t tab = text.find('\t');
    for (char c : text.substr(0, tab))
        if (c != '~') t.name.push_back(c);
    t.name = trim(t.name);
    if (tab != std::string::npos) t.shortcut = trim(text.substr(tab + 1));
    return t;
}

std::vector<PmA11yId> childrenOf(PmA11yId id) {
    std::vector<PmA11yId> out;
    Desktop* d = Desktop::current();
    if (!d) return out;
    if (id == 0) {
        for (Window* top : d->root().children) {
            if (!top->visible() || top->destroying) continue;
            if (isMenu(top) && submenuOwner(top->hwnd)) continue;  // reached through its item
            out.push_back(top->hwnd);
        }
        return out;
    }
    if (itemOf(id) >= 0) {
        const MenuItemData* item = menuItem(id);
        if (item && item->submenu)
            if (const MenuData* sub = menuData(item->submenu))
                for (size_t i = 0; i < sub->items.size(); ++i) out.push_back(itemId(item->submenu, static_cast<int>(i)));
        return out;
    }
    Window* w = d->window(windowOf(id));
    if (!w) return out;
    if (const MenuData* md = isMenu(w) ? menuData(w->hwnd) : nullptr) {
        for (size_t i = 0; i < md->items.size(); ++i) out.push_back(itemId(w->hwnd, static_cast<int>(i)));
        return out;
    }
    if (isOfClass(w, WC_LISTBOX)) {
        const size_t n = listItems(w->hwnd).size();
        for (size_t i = 0; i < n && i < 0xfffe; ++i) out.push_back(itemId(w->hwnd, static_cast<int>(i)));
        return out;
    }
    if (isMinMax(w)) {
        const size_t n = minMaxButtons(w->hwnd).size();
        for (size_t i = 0; i < n; ++i) out.push_back(itemId(w->hwnd, static_cast<int>(i)));
        return out;
    }
    // Top first, as the eye reads a dialog: the tree keeps them bottom first.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if ((*it)->visible() && !(*it)->destroying) out.push_back((*it)->hwnd);
    std::reverse(out.begin(), out.end());
    // A help page's links after its own windows.
    if (isHelpPage(w)) {
        const size_t n = help::helpPanelLinks(w->hwnd).size();
        for (size_t i = 0; i < n && i < 0xfffe; ++i) out.push_back(itemId(w->hwnd, static_cast<int>(i)));
    }
    return out;
}

namespace {

bool deviceNodeOf(PmA11yId id, PmA11yNode& n) {
    n = PmA11yNode{};
    n.caret = -1;
    Desktop* d = Desktop::current();
    if (!d || id == 0) return false;
    Window* w = d->window(windowOf(id));
    if (!w || w->destroying) return false;
    const bool showing = d->isShowing(w);
    const int item = itemOf(id);
    if (item >= 0) {
        if (isOfClass(w, WC_LISTBOX)) {
            if (item >= static_cast<LONG>(LONGFROMMR(WinSendMsg(w->hwnd, LM_QUERYITEMCOUNT, 0, 0)))) return false;
            n.role = PM_A11Y_ROLE_LIST_ITEM;
            n.parent = w->hwnd;
            n.states = PM_A11Y_VISIBLE | PM_A11Y_ENABLED | PM_A11Y_SELECTABLE | (showing ? PM_A11Y_SHOWING : 0);
            if (static_cast<LONG>(LONGFROMMR(WinSendMsg(w->hwnd, LM_QUERYSELECTION, MPFROMSHORT(LIT_NONE), 0))) == item)
                n.states |= PM_A11Y_SELECTED;
            n.action_count = 1;
            return true;
        }
        if (isMinMax(w)) {
            if (item >= static_cast<int>(minMaxButtons(w->hwnd).size())) return false;
            n.role = PM_A11Y_ROLE_PUSH_BUTTON;
            n.parent = w->hwnd;
            n.states = PM_A11Y_VISIBLE | (w->enabled() ? PM_A11Y_ENABLED : 0) | (showing ? PM_A11Y_SHOWING : 0);
            const gfx::Rect r = screenRect(*w);
            n.width = n.height = r.height();  // square buttons, left to right
            n.x = r.x0 + item * n.width;
            n.y = r.y0;
            n.action_count = 1;
            return true;
        }
        if (isHelpPage(w)) {
            const std::vector<help::HelpLinkText> links = help::helpPanelLinks(w->hwnd);
            if (item >= static_cast<int>(links.size())) return false;
            n.role = PM_A11Y_ROLE_LINK;
            n.parent = w->hwnd;
            n.states = PM_A11Y_VISIBLE | PM_A11Y_ENABLED | (showing ? PM_A11Y_SHOWING : 0);
            n.text_start = links[static_cast<size_t>(item)].start;
            n.text_end = links[static_cast<size_t>(item)].end;
            n.action_count = 1;
            return true;
        }
        MenuData* md = nullptr;
        const MenuItemData* it = menuItem(id, &md);
        if (!it) return false;
        if (it->style & MIS_SEPARATOR) n.role = PM_A11Y_ROLE_SEPARATOR;
        else if (it->submenu) n.role = PM_A11Y_ROLE_MENU;
        else if (it->attr & MIA_CHECKED) n.role = PM_A11Y_ROLE_CHECK_MENU_ITEM;
        else n.role = PM_A11Y_ROLE_MENU_ITEM;
        if ((it->style & MIS_BITMAP) && md->actionBar && !it->submenu) n.role = PM_A11Y_ROLE_PUSH_BUTTON;
        n.parent = md->actionBar || !submenuOwner(w->hwnd) ? w->hwnd : submenuOwner(w->hwnd);
        n.states = PM_A11Y_VISIBLE;
        if (!(it->attr & MIA_DISABLED) && !(it->style & MIS_SEPARATOR))
            n.states |= PM_A11Y_ENABLED | PM_A11Y_SELECTABLE | PM_A11Y_FOCUSABLE;
        if (it->attr & MIA_CHECKED) n.states |= PM_A11Y_CHECKABLE | PM_A11Y_CHECKED;
        if (it->submenu) n.states |= PM_A11Y_HAS_POPUP;
        if (md->selected == item) n.states |= PM_A11Y_SELECTED;
        if (showing) {
            n.states |= PM_A11Y_SHOWING;
            const gfx::Rect r = screenRect(*w);
            n.x = r.x0 + it->rect.x0;
            n.y = r.y0 + it->rect.y0;
            n.width = it->rect.width();
            n.height = it->rect.height();
        }
        n.action_count = (it->style & MIS_SEPARATOR) ? 0 : 1;
        return true;
    }
    const gfx::Rect r = screenRect(*w);
    n.x = r.x0;
    n.y = r.y0;
    n.width = r.width();
    n.height = r.height();
    n.parent = w->parent && w->parent != &d->root() ? w->parent->hwnd : 0;
    if (isMenu(w) && w->parent == &d->root()) n.parent = submenuOwner(w->hwnd);
    n.states = (w->visible() ? PM_A11Y_VISIBLE : 0) | (showing ? PM_A11Y_SHOWING : 0) |
               (w->enabled() ? PM_A11Y_ENABLED : 0);
    if (focusHolder(*d) == w) n.states |= PM_A11Y_FOCUSED;
    if (tooltipText(w)) {
        n.role = PM_A11Y_ROLE_TOOLTIP;
        n.states |= PM_A11Y_WINDOW;
    } else if (isOfClass(w, WC_FRAME)) {
        n.role = isMessageBox(w) ? PM_A11Y_ROLE_ALERT
                 : (w->style & FS_DLGBORDER) ? PM_A11Y_ROLE_DIALOG
                                             : PM_A11Y_ROLE_FRAME;
        if (w->parent == &d->root()) n.states |= PM_A11Y_WINDOW;
        if (d->active() == w->hwnd) n.states |= PM_A11Y_ACTIVE;
        if (w->style & FS_SIZEBORDER) n.states |= PM_A11Y_RESIZABLE;
        if (n.role != PM_A11Y_ROLE_FRAME && w->parent == &d->root() && d->active() == w->hwnd)
            n.states |= PM_A11Y_MODAL;
        n.action_count = 1;  // close
    } else if (isOfClass(w, WC_TITLEBAR)) {
        n.role = PM_A11Y_ROLE_TITLE_BAR;
    } else if (isMenu(w)) {
        const MenuData* md = menuData(w->hwnd);
        n.role = md && md->actionBar ? PM_A11Y_ROLE_MENU_BAR
                 : w->parent == &d->root() ? PM_A11Y_ROLE_POPUP_MENU
                                           : PM_A11Y_ROLE_MENU;
        if (w->parent == &d->root()) n.states |= PM_A11Y_WINDOW;
    } else if (isOfClass(w, WC_BUTTON)) {
        switch (primaryStyle(w)) {
            case BS_CHECKBOX: case BS_AUTOCHECKBOX: n.role = PM_A11Y_ROLE_CHECK_BOX; break;
            case BS_RADIOBUTTON: case BS_AUTORADIOBUTTON: n.role = PM_A11Y_ROLE_RADIO_BUTTON; break;
            default: n.role = PM_A11Y_ROLE_PUSH_BUTTON; break;
        }
        if (n.role != PM_A11Y_ROLE_PUSH_BUTTON) n.states |= PM_A11Y_CHECKABLE;
        if (w->style & BS_DEFAULT) n.states |= PM_A11Y_DEFAULT;
        n.states |= PM_A11Y_FOCUSABLE;
        n.action_count = 1;
    } else if (isOfClass(w, WC_STATIC)) {
        const ULONG kind = w->style & 0xF;
        n.role = kind == SS_GROUPBOX ? PM_A11Y_ROLE_GROUP_BOX
                 : (kind == SS_ICON || kind == SS_BITMAP) ? PM_A11Y_ROLE_IMAGE
                                                           : PM_A11Y_ROLE_LABEL;
        n.states |= PM_A11Y_MULTI_LINE;
        if (const Window* target = labelled(w)) n.label_for = target->hwnd;
    } else if (isOfClass(w, WC_ENTRYFIELD)) {
        n.role = PM_A11Y_ROLE_ENTRY;
        n.states |= PM_A11Y_FOCUSABLE | PM_A11Y_SINGLE_LINE | ((w->style & ES_READONLY) ? 0 : PM_A11Y_EDITABLE);
        n.caret = SHORT2FROMMR(WinSendMsg(w->hwnd, EM_QUERYSEL, 0, 0));
    } else if (isOfClass(w, WC_LISTBOX)) {
        n.role = PM_A11Y_ROLE_LIST;
        n.states |= PM_A11Y_FOCUSABLE;
    } else if (isOfClass(w, WC_SCROLLBAR)) {
        n.role = PM_A11Y_ROLE_SCROLL_BAR;
        n.states |= (w->style & SBS_VERT) ? PM_A11Y_VERTICAL : PM_A11Y_HORIZONTAL;
        const MRESULT range = WinSendMsg(w->hwnd, SBM_QUERYRANGE, 0, 0);
        n.minimum = SHORT1FROMMR(range);
        n.maximum = SHORT2FROMMR(range);
        n.value = SHORT1FROMMR(WinSendMsg(w->hwnd, SBM_QUERYPOS, 0, 0));
    } else if (w->parent && isOfClass(w->parent, WC_FRAME) && !help::helpPanelText(w->hwnd).empty()) {
        n.role = PM_A11Y_ROLE_DOCUMENT;
        n.states |= PM_A11Y_MULTI_LINE | PM_A11Y_FOCUSABLE;
    } else {
        n.role = PM_A11Y_ROLE_PANEL;
        // A top-level window of the program's own class is a window of its own.
        if (w->parent == &d->root()) n.states |= PM_A11Y_WINDOW;
    }
    if (const Window* label = labelOf(w)) n.labelled_by = label->hwnd;
    return true;
}

}  // namespace

bool nodeOf(PmA11yId id, PmA11yNode& n) {
    if (!deviceNodeOf(id, n)) return false;
    // On the screen: device pixels times the host's scale, from where the
    // desktop's corner lies (0,0 for host windows; the desktop window's
    // place otherwise).
    const Backend& b = Desktop::current()->backend();
    const int scale = b.scale();
    const gfx::Point origin = b.screenOrigin();
    n.x = origin.x + n.x * scale;
    n.y = origin.y + n.y * scale;
    n.width *= scale;
    n.height *= scale;
    return true;
}

std::string textOf(PmA11yId id, PmA11yTextKind kind, int index) {
    Desktop* d = Desktop::current();
    Window* w = d ? d->window(windowOf(id)) : nullptr;
    if (!w) return {};
    const int item = itemOf(id);
    // Only a dialog has a description; asked of every node at each sync.
    if (kind == PM_A11Y_TEXT_DESCRIPTION && (item >= 0 || !isOfClass(w, WC_FRAME))) return {};
    std::string cp;
    if (item >= 0) {
        if (isOfClass(w, WC_LISTBOX)) {
            const std::vector<std::string> items = listItems(w->hwnd);
            if (item >= static_cast<int>(items.size())) return {};
            if (kind == PM_A11Y_TEXT_NAME || kind == PM_A11Y_TEXT_CONTENT) cp = items[static_cast<size_t>(item)];
            // Tab columns are read as words apart.
            if (kind == PM_A11Y_TEXT_NAME) std::replace(cp.begin(), cp.end(), '\t', ' ');
            else if (kind == PM_A11Y_TEXT_ACTION && index == 0) return "activate";
        } else if (isMinMax(w)) {
            const std::vector<USHORT> b = minMaxButtons(w->hwnd);
            if (item >= static_cast<int>(b.size())) return {};
            if (kind == PM_A11Y_TEXT_NAME) return minMaxName(b[static_cast<size_t>(item)]);
            if (kind == PM_A11Y_TEXT_ACTION && index == 0) return "press";
        } else if (isHelpPage(w)) {
            const std::vector<help::HelpLinkText> links = help::helpPanelLinks(w->hwnd);
            if (item >= static_cast<int>(links.size())) return {};
            const help::HelpLinkText l = links[static_cast<size_t>(item)];
            if (kind == PM_A11Y_TEXT_NAME || kind == PM_A11Y_TEXT_CONTENT) {
                const std::string page = help::helpPanelText(w->hwnd);
                if (l.start >= 0 && l.end <= static_cast<int>(page.size()) && l.start <= l.end)
                    cp = page.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.end - l.start));
            } else if (kind == PM_A11Y_TEXT_ACTION && index == 0) {
                return "jump";
            }
        } else if (const MenuItemData* it = menuItem(id)) {
            if (kind == PM_A11Y_TEXT_NAME) cp = itemName(w->hwnd, *it);
            else if (kind == PM_A11Y_TEXT_SHORTCUT) cp = splitMenuText(it->text).shortcut;
            else if (kind == PM_A11Y_TEXT_ACTION && index == 0) return it->submenu ? "open" : "click";
        }
        return gfx::cp437ToUtf8(cp);
    }
    switch (kind) {
        case PM_A11Y_TEXT_NAME:
            if (const Window* tip = tooltipText(w)) {
                cp = trim(tip->text);
            } else if (isOfClass(w, WC_FRAME)) {
                if (const Window* title = d->window(WinWindowFromID(w->hwnd, FID_TITLEBAR))) cp = title->text;
                if (cp.empty()) cp = w->text;
            } else if (isOfClass(w, WC_BUTTON) || isOfClass(w, WC_STATIC) || isOfClass(w, WC_TITLEBAR)) {
                cp = trim(splitMenuText(windowText(w)).name);
            } else if (const Window* label = labelOf(w)) {
                cp = trim(label->text);
                if (!cp.empty() && cp.back() == ':') cp.pop_back();
            }
            break;
        case PM_A11Y_TEXT_DESCRIPTION:
            // A dialog tells its fields: a screen reader announcing it
            // leaves out labels and what they name (it reads each when it
            // gets the focus, and a static text never does).
            if (isOfClass(w, WC_FRAME) && (w->style & FS_DLGBORDER)) cp = labelledFields(w);
            break;
        case PM_A11Y_TEXT_CONTENT:
            if (isOfClass(w, WC_STATIC) || isOfClass(w, WC_ENTRYFIELD) || isOfClass(w, WC_TITLEBAR)) cp = windowText(w);
            else cp = help::helpPanelText(w->hwnd);
            break;
        case PM_A11Y_TEXT_ACTION:
            if (index == 0 && isOfClass(w, WC_FRAME)) return "close";
            if (index == 0 && isOfClass(w, WC_BUTTON)) return "press";
            break;
        default: break;
    }
    return gfx::cp437ToUtf8(cp);
}

bool act(PmA11yId id, int index) {
    Desktop* d = Desktop::current();
    Window* w = d ? d->window(windowOf(id)) : nullptr;
    if (!w || index != 0) return false;
    const int item = itemOf(id);
    if (item >= 0) {
        if (isOfClass(w, WC_LISTBOX))
            return WinPostMsg(w->hwnd, LM_SELECTITEM, MPFROMSHORT(item), MPFROMSHORT(TRUE));
        if (isMinMax(w)) {
            // As the control's own click: the command to its frame.
            const std::vector<USHORT> b = minMaxButtons(w->hwnd);
            if (item >= static_cast<int>(b.size()) || !w->enabled() || !w->parent) return false;
            return WinPostMsg(w->parent->hwnd, WM_SYSCOMMAND, MPFROMSHORT(b[static_cast<size_t>(item)]),
                              MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
        }
        if (isHelpPage(w)) {
            if (item >= static_cast<int>(help::helpPanelLinks(w->hwnd).size())) return false;
            return WinPostMsg(w->hwnd, PHM_FOLLOWLINK, MPFROMSHORT(item), 0);
        }
        const MenuItemData* it = menuItem(id);
        if (!it || !(it->selectable()) || it->submenu) return false;
        // As choosing it with the mouse would: the command to the menu tree's owner.
        const HWND owner = menuOwnerForCommand(w->hwnd);
        const ULONG msg = (it->style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
        return owner && WinPostMsg(owner, msg, MPFROMSHORT(it->id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    }
    if (isOfClass(w, WC_FRAME)) return WinPostMsg(w->hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    if (isOfClass(w, WC_BUTTON) && w->enabled()) return WinPostMsg(w->hwnd, BM_CLICK, MPFROMSHORT(FALSE), 0);
    return false;
}

bool setValue(PmA11yId id, int value) {
    Window* w = itemOf(id) < 0 ? win(windowOf(id)) : nullptr;
    if (!w || !isOfClass(w, WC_SCROLLBAR) || !w->enabled()) return false;
    const MRESULT range = WinSendMsg(w->hwnd, SBM_QUERYRANGE, 0, 0);
    const SHORT pos = static_cast<SHORT>(
        std::clamp<int>(value, static_cast<SHORT>(SHORT1FROMMR(range)), static_cast<SHORT>(SHORT2FROMMR(range))));
    // As a drag of the slider let go there: the owner moves what it shows
    // and sets the bar.
    const HWND owner = w->owner ? w->owner : (w->parent ? w->parent->hwnd : 0);
    if (!owner || owner == HWND_DESKTOP) return false;
    return WinPostMsg(owner, (w->style & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL, MPFROMSHORT(w->id),
                      MPFROM2SHORT(pos, SB_SLIDERPOSITION));
}

bool focusOn(PmA11yId id) {
    // Focus moves only where a click would move it: a window of its own.
    if (itemOf(id) >= 0) return false;
    Window* w = win(windowOf(id));
    if (!w || !w->enabled()) return false;
    WinSetFocus(HWND_DESKTOP, w->hwnd);
    return true;
}

PmA11yId focusedNode() {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    // An open menu's selected item holds the keyboard in menu mode.
    for (Window* top : d->root().children) {
        if (!isMenu(top) || !top->visible()) continue;
        HWND m = top->hwnd;
        const MenuData* md = menuData(m);
        if (md && md->selected >= 0) {
            PmA11yId deepest = itemId(m, md->selected);
            // The innermost open submenu with a selection wins.
            for (Window* other : d->root().children)
                if (other != top && isMenu(other) && other->visible())
                    if (const MenuData* od = menuData(other->hwnd); od && od->selected >= 0 && submenuOwner(other->hwnd))
                        deepest = itemId(other->hwnd, od->selected);
            return deepest;
        }
    }
    // The active frame's action bar in menu mode (F10): its selected item.
    if (Window* active = d->window(d->active())) {
        const HWND bar = WinWindowFromID(active->hwnd, FID_MENU);
        if (const MenuData* md = bar && menuInMode(bar) ? menuData(bar) : nullptr; md && md->selected >= 0)
            return itemId(bar, md->selected);
    }
    if (const Window* f = focusHolder(*d)) {
        if (const MenuData* md = isMenu(f) ? menuData(f->hwnd) : nullptr; md && md->selected >= 0)
            return itemId(f->hwnd, md->selected);
        return f->hwnd;
    }
    return 0;
}

}  // namespace pm::a11y
