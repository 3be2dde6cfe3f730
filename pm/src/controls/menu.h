// The menu control: action bars (rows of text and bitmap items), pull-downs,
// cascaded submenus and popup menus, and the menu mode in which one menu
// tree owns the mouse and the keyboard.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/window.h"
#include "gfx/geometry.h"
#include "gfx/image.h"
#include "res/menu_template.h"

namespace pm {

struct MenuItemData {
    USHORT style = 0;
    USHORT attr = 0;
    USHORT id = 0;
    std::string text;  // code page 437, "~" before the mnemonic, tab before the key name
    HWND submenu = 0;
    std::shared_ptr<const gfx::Image> bitmap;
    bool systemGlyph = false;  // the system menu's own button picture
    gfx::Rect rect;            // local coordinates, top-down

    bool selectable() const {
        return !(style & (MIS_SEPARATOR | MIS_STATIC)) && !(attr & MIA_DISABLED);
    }
};

struct MenuData : ControlData {
    bool actionBar = false;
    std::vector<MenuItemData> items;
    int selected = -1;
    int pressed = -1;  // bitmap item held down with the mouse
    int layoutWidth = -1;  // -1: not measured yet (see ensureLayout)
    int layoutHeight = 0;
};

MenuData* menuData(HWND hwnd);

// Layout and painting (menu_draw.cpp).
void layoutActionBar(MenuData& m, int width);
gfx::Rect layoutPulldown(MenuData& m);  // returns the size the window needs
void paintMenu(HWND hwnd);
char mnemonicOf(const MenuItemData& item);  // upper-cased, 0 if none

// Repaints the one item (an item's look changed, not the layout).
void menuInvalidateItem(HWND menu, int index);

// Building from templates (menu.cpp).
void buildMenuItems(HWND menu, const std::vector<res::MenuItemTemplate>& items);

// Menu mode (menu_mode.cpp).
bool menuStartMode(HWND root, bool openSubmenu, char mnemonic, bool keyboard);
void menuEndMode();
void menuCancelMode();  // menuEndMode when a menu is in menu mode
bool menuInMode(HWND root);
bool menuChainMember(HWND root, HWND menu);
HWND menuModeRootOf(HWND menu);  // the root of the open menu tree that holds this menu, or 0
MRESULT menuModeMouse(HWND root, ULONG msg, MPARAM mp1);
MRESULT menuModeChar(HWND root, MPARAM mp1, MPARAM mp2);
MRESULT menuIdleMouse(HWND menu, ULONG msg, MPARAM mp1);
bool menuPopup(HWND parent, HWND owner, HWND menu, LONG x, LONG y, ULONG fs);
void menuWindowGone(HWND menu);

}  // namespace pm
