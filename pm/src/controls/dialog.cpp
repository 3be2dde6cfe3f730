// The dialog manager: dialogs from templates, the modal loop, the default
// dialog procedure (keyboard interface, Esc and Close), item texts.
#include "controls/dialog.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "controls/classes.h"
#include "controls/frame.h"
#include "controls/private_messages.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/trace.h"
#include "res/mnemonic.h"
#include "res/resources.h"

namespace pm {

namespace {

// Bookkeeping for one dialog, from createDialogFrame until WM_DESTROY reaches WinDefDlgProc;
// result stays DID_ERROR until WinDismissDlg stores one.
struct DialogState {
    std::vector<HWND> items;  // in template order: the order of Tab and the arrows
    // Set by WinDismissDlg; it ends the modal loop and stops startDialog from showing the dialog.
    bool dismissed = false;
    // True only while WinProcessDlg runs for this dialog; it refuses a second, nested run.
    bool modal = false;
    ULONG result = DID_ERROR;
};

// Dialogs by frame handle.  Handles are never reused, so an entry left by a
// dialog whose WM_DESTROY did not reach WinDefDlgProc does no harm.
struct OpenDialogs : RunState {
    std::map<HWND, DialogState> byFrame;
};

// Reached through the current desktop's run states on each call, so a current desktop must exist
// here.
std::map<HWND, DialogState>& dialogs() { return Desktop::current()->runStates().get<OpenDialogs>().byFrame; }

// The pointer dies when its entry is erased, so callers that dispatch messages look it up again
// afterwards.
DialogState* state(HWND hwnd) {
    auto it = dialogs().find(hwnd);
    return it == dialogs().end() ? nullptr : &it->second;
}

// Rounds toward negative infinity rather than toward zero: floorDiv(-7, 4) gives -7/4 = -1, the
// remainder is nonzero and the signs differ, so the result is -2.
LONG floorDiv(LONG a, LONG b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0); }

bool hasClass(const Window* w, PCSZ cls) { return w && w->cls && w->cls->code == reinterpret_cast<uintptr_t>(cls); }

// Frame controls have ids from FID_SYSMENU to FID_CLIENT and are never dialog items.
bool isFrameControl(const Window* w) { return w->id >= FID_SYSMENU && w->id <= FID_CLIENT; }

bool isPushButton(const Window* w) {
    // The low four style bits hold the button kind; only BS_PUSHBUTTON counts.
    return hasClass(w, WC_BUTTON) && (w->style & 0x0F) == static_cast<ULONG>(BS_PUSHBUTTON);
}

// Static texts never take the focus, even when visible and enabled.
bool canFocus(const Window* w) { return w->visible() && w->enabled() && !hasClass(w, WC_STATIC); }

// The dialog's items: template order first, then whatever was added later.
std::vector<Window*> items(HWND dlg) {
    // An item whose window is gone, or no longer a child of the frame, is dropped; a child already
    // listed is not added again.
    Desktop* d = Desktop::current();
    std::vector<Window*> out;
    Window* f = d->window(dlg);
    if (!f) return out;
    if (DialogState* st = state(dlg))
        for (HWND h : st->items)
            if (Window* w = d->window(h); w && w->parent == f) out.push_back(w);
    for (Window* c : f->children)
        if (!isFrameControl(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Index of the item that has the focus or holds the focus window; -1 if none.
int focusIndex(const std::vector<Window*>& list) {
    Desktop* d = Desktop::current();
    Window* f = d->window(d->focus());
    for (size_t i = 0; i < list.size(); ++i)
        if (f && d->isAncestor(list[i], f)) return static_cast<int>(i);
    return -1;
}

void moveTab(HWND dlg, int dir) {
    std::vector<Window*> stops;
    for (Window* w : items(dlg))
        if (canFocus(w) && (w->style & WS_TABSTOP)) stops.push_back(w);
    if (stops.empty()) return;
    const int n = static_cast<int>(stops.size());
    const int cur = focusIndex(stops);
    // The order wraps: with n = 3, cur = 0 and dir = -1, (0 - 1 + 3) % 3 = 2 is the last stop;
    // with no stop focused, Tab takes the first and Shift+Tab the last.
    const int next = cur < 0 ? (dir > 0 ? 0 : n - 1) : (cur + dir + n) % n;
    WinSetFocus(HWND_DESKTOP, stops[static_cast<size_t>(next)]->hwnd);
}

// The arrow keys move within the group: from an item with WS_GROUP up to the next one.
void moveInGroup(HWND dlg, int dir) {
    std::vector<Window*> all = items(dlg);
    const int cur = focusIndex(all);
    if (cur < 0) return;
    // The group runs from the nearest WS_GROUP item at or before the current one, or from index 0,
    // up to the next WS_GROUP item after it, exclusive.
    int start = cur;
    while (start > 0 && !(all[static_cast<size_t>(start)]->style & WS_GROUP)) --start;
    int end = cur + 1;
    while (end < static_cast<int>(all.size()) && !(all[static_cast<size_t>(end)]->style & WS_GROUP)) ++end;
    std::vector<Window*> group;
    int at = -1;
    for (int i = start; i < end; ++i) {
        Window* w = all[static_cast<size_t>(i)];
        if (i == cur) at = static_cast<int>(group.size());
        // The current item is kept even when it cannot take the focus, so that at marks its place
        // in the group.
        if (canFocus(w) || i == cur) group.push_back(w);
    }
    const int n = static_cast<int>(group.size());
    if (n < 2 || at < 0) return;
    for (int step = 1; step < n; ++step) {
        // Adding n * step keeps the index positive for dir = -1: at = 0, n = 3, step = 1 gives (0
        // - 1 + 3) % 3 = 2; step stops short of n, so the current item itself is never chosen.
        Window* w = group[static_cast<size_t>((at + dir * step + n * step) % n)];
        if (canFocus(w)) {
            WinSetFocus(HWND_DESKTOP, w->hwnd);
            return;
        }
    }
}

// The push button Enter presses: the focused one, else the default one.
Window* enterButton(HWND dlg) {
    Desktop* d = Desktop::current();
    std::vector<Window*> all = items(dlg);
    // A focused push button counts only when it is one of this dialog's items.
    if (Window* f = d->window(d->focus()); f && isPushButton(f) && f->enabled() &&
                                         std::find(all.begin(), all.end(), f) != all.end())
        return f;
    // Otherwise the first visible, enabled BS_DEFAULT push button in item order, or none.
    for (Window* w : all)
        if (isPushButton(w) && (w->style & BS_DEFAULT) && w->visible() && w->enabled()) return w;
    return nullptr;
}

// Mnemonic character of a text ("~O" -> 'o'), or 0.

// A letter selects the item whose text carries it as mnemonic: a push
// button is clicked, a static text passes the focus to the item after it.
bool matchMnemonic(HWND dlg, UCHAR ch) {
    // The key is lower-cased before it is compared with mnemonicOf's result; anything that is not
    // a letter or digit never matches.
    const char want = static_cast<char>(std::tolower(ch));
    if (!std::isalnum(ch)) return false;
    std::vector<Window*> all = items(dlg);
    for (size_t i = 0; i < all.size(); ++i) {
        Window* w = all[i];
        // Items are tried in item order, and the first one whose action succeeds ends the search.
        if (!w->visible() || !w->enabled() || res::mnemonicOf(w->text) != want) continue;
        if (isPushButton(w)) {
            WinSetFocus(HWND_DESKTOP, w->hwnd);
            WinSendMsg(w->hwnd, BM_CLICK, MPFROMSHORT(FALSE), 0);
            return true;
        }
        // A static text without DT_MNEMONIC, or with no focusable item after it, does nothing, and
        // the search goes on to later items.
        if (hasClass(w, WC_STATIC) && (w->style & DT_MNEMONIC)) {
            for (size_t j = i + 1; j < all.size(); ++j)
                if (canFocus(all[j])) {
                    WinSetFocus(HWND_DESKTOP, all[j]->hwnd);
                    return true;
                }
        }
    }
    return false;
}

bool dialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
    const USHORT fs = SHORT1FROMMP(mp1);
    // Key-ups are ignored, so each press acts once.
    if (fs & KC_KEYUP) return false;
    const USHORT vk = (fs & KC_VIRTUALKEY) ? SHORT2FROMMP(mp2) : 0;
    const UCHAR ch = (fs & KC_CHAR) ? CHAR1FROMMP(mp2) : 0;
    // A false return lets WinDefDlgProc pass the key on to the frame procedure.
    const USHORT mods = fs & (KC_SHIFT | KC_CTRL | KC_ALT);
    switch (vk) {
        case VK_ESC:
            // Esc stands for the Cancel command, so it comes as from an
            // accelerator; Close on the system menu comes as CMDSRC_OTHER.
            if (mods) return false;
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
            return true;
        case VK_ENTER:
        case VK_NEWLINE:
            if (mods & (KC_CTRL | KC_ALT)) return false;
            if (Window* b = enterButton(dlg)) WinSendMsg(b->hwnd, BM_CLICK, MPFROMSHORT(FALSE), 0);
            // Enter is consumed even when no button takes it.
            return true;
        case VK_TAB:
            if (mods & (KC_CTRL | KC_ALT)) return false;
            moveTab(dlg, (mods & KC_SHIFT) ? -1 : 1);
            return true;
        case VK_BACKTAB:
            if (mods & (KC_CTRL | KC_ALT)) return false;
            moveTab(dlg, -1);
            return true;
        case VK_LEFT:
        case VK_UP:
            if (mods) return false;
            moveInGroup(dlg, -1);
            return true;
        case VK_RIGHT:
        case VK_DOWN:
            if (mods) return false;
            moveInGroup(dlg, 1);
            return true;
        default:
            break;
    }
    // A plain character without a virtual key, or Alt with a key that carries a character, tries
    // the mnemonics; any combination with Ctrl never does.
    if (!vk && ch && !(mods & KC_CTRL)) return matchMnemonic(dlg, ch);
    if (vk && ch && (mods & KC_ALT) && !(mods & KC_CTRL)) return matchMnemonic(dlg, ch);
    return false;
}

// The top-level frames up the owner chain that a modal run disables.
std::vector<HWND> ownerFrames(HWND dlg) {
    Desktop* d = Desktop::current();
    std::vector<HWND> out;
    Window* w = d->window(dlg);
    if (!w) return out;
    Window* self = d->topLevelOf(w);
    // Each step jumps to the top-level frame of the current owner, then to that frame's owner. The
    // walk stops at the root, at the dialog's own top level, or on a frame already listed, so an
    // owner cycle cannot loop.
    for (Window* o = d->window(w->owner); o && o != &d->root();) {
        Window* top = d->topLevelOf(o);
        if (!top || top == self || std::find(out.begin(), out.end(), top->hwnd) != out.end()) break;
        out.push_back(top->hwnd);
        o = top->owner ? d->window(top->owner) : nullptr;
    }
    return out;
}

// Shows, raises and activates in one call; the zero position and size are ignored because neither
// SWP_MOVE nor SWP_SIZE is given.
void showDialog(HWND dlg) { WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE); }

// Little-endian: the bytes {0x01, 0x02} give 0x0201; fewer than four bytes leave the high bytes
// zero, and bytes beyond four are ignored.
ULONG readCreateFlags(const std::vector<uint8_t>& ctl) {
    ULONG v = 0;
    const size_t n = std::min<size_t>(ctl.size(), 4);
    for (size_t i = 0; i < n; ++i) v |= static_cast<ULONG>(ctl[i]) << (8 * i);
    return v;
}

}  // namespace

// A horizontal dialog unit is a quarter of the character width: with SV_CXCHAR 8, 10 units give 80
// / 4 = 20 pixels.
LONG dialogUnitsToPixelsX(LONG du) { return floorDiv(du * WinQuerySysValue(HWND_DESKTOP, SV_CXCHAR), 4); }

// A vertical unit is an eighth of the character height: with SV_CYCHAR 16, 10 units give 160 / 8 =
// 20 pixels.
LONG dialogUnitsToPixelsY(LONG du) { return floorDiv(du * WinQuerySysValue(HWND_DESKTOP, SV_CYCHAR), 8); }

HWND createDialogFrame(HWND parent, HWND owner, ULONG style, ULONG fcf, const std::string& title, USHORT id,
                       LONG x, LONG y, LONG cx, LONG cy) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    ULONG fl = fcf;  // the frame's WM_CREATE reads its creation flags from here
    HWND f = WinCreateWindow(parent ? parent : HWND_DESKTOP, WC_FRAME, title.c_str(), frameStyleFromFlags(style, fcf),
                             x, y, cx, cy, owner, HWND_TOP, id, &fl, nullptr);
    if (!f) return 0;
    // createFrameControls gets fl as it stands after creation.
    createFrameControls(f, fl, title.c_str(), 0, id);
    // Formatting comes after the frame controls exist, so that they are laid out too.
    WinSendMsg(f, PMM_FORMATFRAME, 0, 0);
    // Drop what dialogs destroyed without WinDefDlgProc's help left behind.
    for (auto it = dialogs().begin(); it != dialogs().end();)
        it = d->window(it->first) ? std::next(it) : dialogs().erase(it);
    // Any earlier entry for f is replaced with fresh state.
    dialogs()[f] = DialogState{};
    return f;
}

HWND addDialogItem(HWND dlg, PCSZ cls, const std::string& text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                   USHORT id, PVOID ctlData, PVOID presParams) {
    Desktop* d = Desktop::current();
    DialogState* st = state(dlg);
    // Items can only be added to a frame made by createDialogFrame whose entry is still in the
    // table.
    if (!d || !st) return 0;
    HWND h = WinCreateWindow(dlg, cls, text.c_str(), style, x, y, cx, cy, dlg, HWND_TOP, id, ctlData, presParams);
    Window* w = d->window(h);
    if (!w) return 0;
    // A C string stops at the first zero byte; icon references hold zeros.
    if (text.find('\0') != std::string::npos) w->text = text;
    // The order of adding is the order of Tab and the arrow keys.
    st->items.push_back(h);
    return h;
}

bool dialogRunsModally(HWND dlg) {
    const DialogState* st = state(dlg);
    return st && st->modal;
}

HWND firstTabStop(HWND dlg) {
    for (Window* w : items(dlg))
        if (canFocus(w) && (w->style & WS_TABSTOP)) return w->hwnd;
    return 0;
}

bool startDialog(HWND dlg, PFNWP proc, PVOID createParams, bool show) {
    Desktop* d = Desktop::current();
    if (!d || !state(dlg)) return false;
    WinSubclassWindow(dlg, proc ? proc : WinDefDlgProc);
    // WM_INITDLG gets the first tab stop in mp1; a nonzero reply means the procedure placed the
    // focus itself, so none is given here.
    const bool focusMoved = WinSendMsg(dlg, WM_INITDLG, MPFROMHWND(firstTabStop(dlg)), MPFROMP(createParams)) != 0;
    Window* w = d->window(dlg);
    // Looked up again because WM_INITDLG may have destroyed the dialog or dismissed it.
    DialogState* st = state(dlg);
    if (!w || !st) return false;
    const HWND first = focusMoved ? 0 : firstTabStop(dlg);
    // Activation hands the focus to the saved window; covers a dialog shown later.
    if (first) w->focusSave = first;
    // A dialog dismissed during WM_INITDLG is never shown.
    if (show && !st->dismissed) {
        showDialog(dlg);
        // The focus is set here only if showing made the dialog active and the focus did not
        // already land on the first stop.
        if (first && d->window(first) && d->active() == dlg && d->focus() != first) WinSetFocus(HWND_DESKTOP, first);
    }
    // Reports whether the dialog still exists, since the messages sent above can destroy it.
    return d->window(dlg) != nullptr;
}

namespace {
PCSZ classOf(const res::DialogItemTemplate& item) {
    // A nonzero class code names a predefined class as an integer carried in the pointer;
    // otherwise the pointer is the name inside the template, valid only while tpl lives.
    return item.classCode ? reinterpret_cast<PCSZ>(static_cast<uintptr_t>(item.classCode)) : item.className.c_str();
}
// Controls read their creation data without changing it.
PVOID ctlDataOf(const res::DialogItemTemplate& item) {
    return item.ctlData.empty() ? nullptr : const_cast<uint8_t*>(item.ctlData.data());
}
}  // namespace

HWND loadDialogFromTemplate(HWND parent, HWND owner, PFNWP proc, const res::DialogItemTemplate& tpl,
                            PVOID createParams) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    if (!parent) parent = HWND_DESKTOP;
    if (!d->window(parent)) {
        d->setError(PMERR_INVALID_HWND, "invalid parent window");
        return 0;
    }
    // The first four bytes of the template's control data at most are read as the FCF creation
    // flags.
    const ULONG fcf = readCreateFlags(tpl.ctlData);
    // The template's height is the dialog's working area; the title bar goes
    // on top of it, so the items near the top stay clear of it.
    const LONG cx = dialogUnitsToPixelsX(tpl.cx);
    // For example, a height of 100 units with SV_CYCHAR 16 gives 200 pixels, plus the title bar
    // height when FCF_TITLEBAR is set.
    const LONG cy = dialogUnitsToPixelsY(tpl.cy) + ((fcf & FCF_TITLEBAR) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0);
    // The position counts from the owner's lower-left corner, the screen's
    // with FS_SCREENALIGN, the pointer's with FS_MOUSEALIGN.
    POINTL origin{0, 0};
    // Each branch maps its reference point into the parent's coordinates; the screen's origin is
    // the desktop's (0, 0).
    if (tpl.style & FS_SCREENALIGN) {
        WinMapWindowPoints(HWND_DESKTOP, parent, &origin, 1);
    } else if (tpl.style & FS_MOUSEALIGN) {
        WinQueryPointerPos(HWND_DESKTOP, &origin);
        WinMapWindowPoints(HWND_DESKTOP, parent, &origin, 1);
    } else if (owner && owner != HWND_DESKTOP && d->window(owner)) {
        WinMapWindowPoints(owner, parent, &origin, 1);
    } else {
        WinMapWindowPoints(HWND_DESKTOP, parent, &origin, 1);
    }
    LONG x = origin.x + dialogUnitsToPixelsX(tpl.x);
    LONG y = origin.y + dialogUnitsToPixelsY(tpl.y);
    // Only dialogs on the desktop are kept inside a work area; a dialog inside another window
    // keeps its template position.
    if (parent == HWND_DESKTOP) {
        // The whole dialog stays on its owner's monitor, inside the work
        // area; if it is too tall, its top does.
        const RECTL area = ownerWorkArea(owner, RECTL{x, y, x + cx, y + cy});
        const POINTL at = keepInside(area, x, y, cx, cy);
        x = at.x;
        y = at.y;
    }
    HWND dlg = createDialogFrame(parent, owner, tpl.style, fcf, tpl.text, tpl.id, x, y, cx, cy);
    if (!dlg) return 0;
    // If any item or sub-item fails, the whole dialog is destroyed and 0 returned, so no
    // half-built dialog remains.
    for (const auto& item : tpl.children) {
        HWND h = addDialogItem(dlg, classOf(item), item.text, item.style, dialogUnitsToPixelsX(item.x),
                               dialogUnitsToPixelsY(item.y), dialogUnitsToPixelsX(item.cx),
                               dialogUnitsToPixelsY(item.cy), item.id, ctlDataOf(item), nullptr);
        if (!h) {
            WinDestroyWindow(dlg);
            return 0;
        }
        // Sub-items are children of their item, not of the frame, so they are left out of the item
        // list and the Tab order.
        for (const auto& sub : item.children) {
            if (!WinCreateWindow(h, classOf(sub), sub.text.c_str(), sub.style, dialogUnitsToPixelsX(sub.x),
                                 dialogUnitsToPixelsY(sub.y), dialogUnitsToPixelsX(sub.cx), dialogUnitsToPixelsY(sub.cy),
                                 h, HWND_TOP, sub.id, ctlDataOf(sub), nullptr)) {
                WinDestroyWindow(dlg);
                return 0;
            }
        }
    }
    // The dialog is shown here only when the template has WS_VISIBLE; otherwise WinProcessDlg
    // shows it.
    if (!startDialog(dlg, proc, createParams, (tpl.style & WS_VISIBLE) != 0)) return 0;
    return dlg;
}

}  // namespace pm

using namespace pm;

extern "C" {

HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
    traceCall("WinLoadDlg", hwndParent, hwndOwner, reinterpret_cast<const void*>(pfnDlgProc), hmod, idDlg);
    Desktop* d = Desktop::current();
    if (!d) return 0;
    std::optional<std::span<const uint8_t>> bytes;
    // Only hmod 0 is searched, so any other module handle gives the resource-not-found error.
    if (hmod == 0) bytes = res::findResource(res::RT_DIALOG, static_cast<uint16_t>(idDlg));
    if (!bytes) {
        d->setError(PMERR_RESOURCE_NOT_FOUND, "dialog template not found");
        return 0;
    }
    auto tpl = res::parseDialog(*bytes);
    if (!tpl) {
        d->setError(PMERR_RESOURCE_NOT_FOUND, "dialog template is damaged");
        return 0;
    }
    return loadDialogFromTemplate(hwndParent, hwndOwner, pfnDlgProc, *tpl, pCreateParams);
}

ULONG APIENTRY WinProcessDlg(HWND hwndDlg) {
    traceCall("WinProcessDlg", hwndDlg);
    Desktop* d = Desktop::current();
    DialogState* st = state(hwndDlg);
    // Refuses a handle with no dialog entry, and a dialog already in its modal loop.
    if (!d || !lookup(hwndDlg) || !st || st->modal) return DID_ERROR;
    st->modal = true;
    const std::vector<HWND> owners = ownerFrames(hwndDlg);
    std::vector<HWND> disabled;
    // Only owners enabled now are disabled, and only those are enabled again afterwards, so any
    // the program disabled itself stay disabled.
    for (HWND h : owners)
        if (WinIsWindowEnabled(h)) {
            WinEnableWindow(h, FALSE);
            disabled.push_back(h);
        }
    if (!st->dismissed && !d->window(hwndDlg)->visible()) showDialog(hwndDlg);
    ULONG result = DID_ERROR;
    QMSG q{};
    for (;;) {
        // Looked up again on each turn, because a dispatched message can destroy the dialog and
        // erase its entry, leaving the old pointer dangling.
        st = state(hwndDlg);
        if (!st || !d->window(hwndDlg)) break;  // destroyed under our feet
        if (st->dismissed) {
            result = st->result;
            break;
        }
        // WinGetMsg returns false on WM_QUIT; posting it again lets the loop outside end as well.
        if (!WinGetMsg(kAnchorBlock, &q, NULLHANDLE, 0, 0)) {
            // The program is ending: leave the quit for the loop outside us.
            WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
            break;
        }
        WinDispatchMsg(kAnchorBlock, &q);
    }
    // Owners are enabled again in reverse order, skipping any destroyed during the loop.
    for (auto it = disabled.rbegin(); it != disabled.rend(); ++it)
        if (WinIsWindow(kAnchorBlock, *it)) WinEnableWindow(*it, TRUE);
    // The dialog is hidden only after the owners are enabled, so the nearest owner can take the
    // activation back.
    if (Window* w = d->window(hwndDlg); w && w->visible()) WinShowWindow(hwndDlg, FALSE);
    if (!owners.empty()) {
        Window* o = d->window(owners.front());
        if (o && d->isShowing(o) && o->enabled() && d->active() != o->hwnd) WinSetActiveWindow(HWND_DESKTOP, o->hwnd);
    }
    // The entry may be gone if the dialog was destroyed during the loop.
    if ((st = state(hwndDlg))) st->modal = false;
    return result;
}

ULONG APIENTRY WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                         PVOID pCreateParams) {
    traceCall("WinDlgBox", hwndParent, hwndOwner, reinterpret_cast<const void*>(pfnDlgProc), hmod, idDlg);
    HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!dlg) return DID_ERROR;
    const ULONG result = WinProcessDlg(dlg);
    // The dialog may already have destroyed itself; otherwise it is destroyed here, once the
    // result is known.
    if (WinIsWindow(kAnchorBlock, dlg)) WinDestroyWindow(dlg);
    return result;
}

BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    traceCall("WinDismissDlg", hwndDlg, usResult);
    Desktop* d = Desktop::current();
    Window* w = lookup(hwndDlg);
    if (!d || !w) return FALSE;
    DialogState* st = state(hwndDlg);
    if (st) {
        st->result = usResult;
        st->dismissed = true;
        if (st->modal) return TRUE;  // the modal loop hides it once the owner is enabled again
    }
    // A modeless dialog, or a window with no dialog entry, is hidden at once, not destroyed.
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Desktop* d = Desktop::current();
    if (!d || !d->window(hwndDlg)) return 0;
    switch (msg) {
        case WM_INITDLG:
            // FALSE means the focus was not moved, so startDialog gives it to the first tab stop.
            return MRFROMSHORT(FALSE);
        case WM_COMMAND:
            // Every command dismisses the dialog with the command's id as result: DID_OK from a
            // button makes WinProcessDlg return DID_OK.
            WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
            return 0;
        case WM_SYSCOMMAND:
            if (SHORT1FROMMP(mp1) == SC_CLOSE) {
                WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
                return 0;
            }
            break;
        case WM_CLOSE:
            // Closing a dialog cancels it; it must not end the program.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return 0;
        case WM_CHAR:
            if (dialogKey(hwndDlg, mp1, mp2)) return MRFROMSHORT(TRUE);
            break;
        case WM_DESTROY:
            // Once the entry is erased, state() returns null, which the modal loop reads as
            // destroyed.
            dialogs().erase(hwndDlg);
            break;
        default:
            break;
    }
    // Messages not handled above, and keys the dialog did not take, go on to the frame procedure.
    return frameWindowProc()(hwndDlg, msg, mp1, mp2);
}

BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    traceCall("WinSetDlgItemText", hwndDlg, idItem, pszText);
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG lMaxText, PSZ pszText) {
    traceCall("WinQueryDlgItemText", hwndDlg, idItem, lMaxText);
    HWND item = WinWindowFromID(hwndDlg, idItem);
    if (!item) {
        // A missing item leaves an empty string in the buffer when it has room.
        if (pszText && lMaxText > 0) pszText[0] = 0;
        return 0;
    }
    return static_cast<ULONG>(WinQueryWindowText(item, lMaxText, pszText));
}

}  // extern "C"
