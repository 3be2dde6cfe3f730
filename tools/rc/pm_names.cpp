/*
 * Maps the PM constant names a resource script may use to their numeric values. Each table entry
 * pairs a name's spelling with the value that pm.h itself gives it, so the script and the program
 * compiled against that header read the same numbers. pmConstant scans the table for an exact,
 * case-sensitive match.
 */
#include "pm_names.h"

#include <cstdint>
#include <pm/pm.h>

namespace telvane::rc {
namespace {

// One table entry: the constant's spelling and its value narrowed to 32 bits.
struct Named {
    std::string_view name;
    uint32_t value;
};

// K stringizes its argument for the name and casts the same token for the value, so the two can
// never disagree. WC does the same for window-class names, going through uintptr_t with
// reinterpret_cast before narrowing to 32 bits.
#define K(n) Named{#n, static_cast<uint32_t>(n)}
#define WC(n) Named{#n, static_cast<uint32_t>(reinterpret_cast<uintptr_t>(n))}

const Named kNames[] = {
    // menu item styles and attributes
    K(MIS_TEXT), K(MIS_BITMAP), K(MIS_SEPARATOR), K(MIS_OWNERDRAW), K(MIS_SUBMENU),
    K(MIS_MULTMENU), K(MIS_SYSCOMMAND), K(MIS_HELP), K(MIS_STATIC), K(MIS_BUTTONSEPARATOR),
    K(MIS_BREAK), K(MIS_BREAKSEPARATOR), K(MIS_GROUP), K(MIS_SINGLE),
    K(MIA_NODISMISS), K(MIA_FRAMED), K(MIA_CHECKED), K(MIA_DISABLED), K(MIA_HILITED),
    // accelerators
    K(AF_CHAR), K(AF_VIRTUALKEY), K(AF_SCANCODE), K(AF_SHIFT), K(AF_CONTROL), K(AF_ALT),
    K(AF_LONEKEY), K(AF_SYSCOMMAND), K(AF_HELP),
    K(VK_BACKSPACE), K(VK_TAB), K(VK_NEWLINE), K(VK_ESC), K(VK_SPACE), K(VK_PAGEUP),
    K(VK_PAGEDOWN), K(VK_END), K(VK_HOME), K(VK_LEFT), K(VK_UP), K(VK_RIGHT), K(VK_DOWN),
    K(VK_INSERT), K(VK_DELETE), K(VK_ENTER),
    K(VK_F1), K(VK_F2), K(VK_F3), K(VK_F4), K(VK_F5), K(VK_F6), K(VK_F7), K(VK_F8),
    K(VK_F9), K(VK_F10), K(VK_F11), K(VK_F12),
    // window, frame and control styles
    K(WS_VISIBLE), K(WS_DISABLED), K(WS_CLIPCHILDREN), K(WS_CLIPSIBLINGS), K(WS_PARENTCLIP),
    K(WS_SAVEBITS), K(WS_SYNCPAINT), K(WS_TABSTOP), K(WS_GROUP),
    K(FS_ICON), K(FS_ACCELTABLE), K(FS_SHELLPOSITION), K(FS_TASKLIST), K(FS_NOBYTEALIGN),
    K(FS_NOMOVEWITHOWNER), K(FS_SYSMODAL), K(FS_DLGBORDER), K(FS_BORDER), K(FS_SCREENALIGN),
    K(FS_MOUSEALIGN), K(FS_SIZEBORDER),
    K(FCF_TITLEBAR), K(FCF_SYSMENU), K(FCF_MENU), K(FCF_SIZEBORDER), K(FCF_MINBUTTON),
    K(FCF_MAXBUTTON), K(FCF_MINMAX), K(FCF_DLGBORDER), K(FCF_BORDER), K(FCF_ICON),
    K(FCF_ACCELTABLE),
    K(SS_TEXT), K(SS_GROUPBOX), K(SS_ICON), K(SS_BITMAP), K(SS_FGNDRECT), K(SS_HALFTONERECT),
    K(SS_BKGNDRECT), K(SS_FGNDFRAME), K(SS_HALFTONEFRAME), K(SS_BKGNDFRAME), K(SS_AUTOSIZE),
    K(DT_LEFT), K(DT_CENTER), K(DT_RIGHT), K(DT_TOP), K(DT_VCENTER), K(DT_BOTTOM),
    K(DT_HALFTONE), K(DT_MNEMONIC), K(DT_WORDBREAK),
    K(BS_PUSHBUTTON), K(BS_CHECKBOX), K(BS_AUTOCHECKBOX), K(BS_RADIOBUTTON),
    K(BS_AUTORADIOBUTTON), K(BS_USERBUTTON), K(BS_HELP), K(BS_SYSCOMMAND), K(BS_DEFAULT),
    K(BS_NOPOINTERFOCUS), K(BS_NOBORDER),
    // predefined window classes
    WC(WC_FRAME), WC(WC_COMBOBOX), WC(WC_BUTTON), WC(WC_MENU), WC(WC_STATIC),
    WC(WC_ENTRYFIELD), WC(WC_LISTBOX), WC(WC_SCROLLBAR), WC(WC_TITLEBAR),
};

#undef K
#undef WC

}  // namespace

// Linear search over the whole table that returns the first exact match. A name that is absent or
// differently cased gives nullopt, so the caller can report an unknown name.
std::optional<uint32_t> pmConstant(std::string_view name) {
    for (const auto& n : kNames)
        if (n.name == name) return n.value;
    return std::nullopt;
}

}  // namespace telvane::rc
