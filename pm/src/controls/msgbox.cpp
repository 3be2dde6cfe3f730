// WinMessageBox, a modal dialog built in pixels around its text, and WinAlarm.
#include <algorithm>
#include <climits>

#include "controls/dialog.h"
#include "controls/text_layout.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/help_request.h"
#include "core/trace.h"
#include "gfx/font.h"

namespace pm {

namespace {

// A message box's frame: a dialog border with a title bar and system menu.
constexpr ULONG kBoxStyle = WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
constexpr ULONG kBoxFrameFlags = FCF_TITLEBAR | FCF_SYSMENU;

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND: {
            ULONG id = SHORT1FROMMP(mp1);
            // Esc and Close mean Cancel; a box without Cancel has only OK to give.
            if (id == DID_CANCEL && !WinWindowFromID(hwnd, MBID_CANCEL)) id = MBID_OK;
            WinDismissDlg(hwnd, id);
            return 0;
        }
        case WM_HELP:
            // A message box asks for the help of its own identifier.
            raiseHelpRequest(HLPM_WINDOW, WinQueryWindowUShort(hwnd, QWS_ID), 1);
            return 0;
        case WM_TRACKFRAME:
            if (!(WinQueryWindowULong(hwnd, QWL_USER) & MB_MOVEABLE)) return MRFROMSHORT(FALSE);
            break;
        default:
            break;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct Button {
    USHORT id;
    const char* text;
};

// Where everything of a box goes, in pixels relative to the box.
struct BoxLayout {
    POINTL at{0, 0};  // relative to the parent
    LONG cx = 0, cy = 0;
    LONG textX = 0, textY = 0, textW = 0, textH = 0;
    LONG buttonX = 0, buttonY = 0, buttonW = 0, buttonH = 0, buttonGap = 0;
};

// A box around its text, with the measures of a dialog in dialog units.
// The text keeps its own line widths, broken only where it would pass 60%
// of its monitor's work area; the box is wide enough for the title beside the system menu.
BoxLayout layoutBox(HWND parent, HWND owner, const std::string& text, const std::string& title,
                    const std::vector<Button>& buttons) {
    gfx::FontCache& fonts = gfx::FontCache::instance();
    const gfx::Font& font = fonts.systemFont();
    const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    const LONG titleH = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG marginX = dialogUnitsToPixelsX(8), marginTop = dialogUnitsToPixelsY(8);
    const LONG gap = dialogUnitsToPixelsY(8), marginBottom = dialogUnitsToPixelsY(4);
    BoxLayout l;
    l.buttonGap = dialogUnitsToPixelsX(6);
    l.buttonH = dialogUnitsToPixelsY(14);
    l.buttonW = dialogUnitsToPixelsX(40);
    for (const Button& b : buttons) l.buttonW = std::max<LONG>(l.buttonW, font.textWidth(b.text) + dialogUnitsToPixelsX(8));
    const LONG n = static_cast<LONG>(buttons.size());
    const LONG buttonsW = n * l.buttonW + (n - 1) * l.buttonGap;

    // Centred on the owner's monitor, inside its work area.
    const RECTL area = ownerWorkArea(owner, Desktop::current()->workAreas().first());
    const LONG W = area.xRight - area.xLeft, H = area.yTop - area.yBottom;
    const LONG maxTextW = std::max<LONG>(W * 6 / 10 - 2 * (marginX + border), font.metrics().maxCharWidth);
    LONG naturalW = 1;
    for (const std::string& line : wrapText(text, font, INT_MAX / 2)) naturalW = std::max<LONG>(naturalW, lineWidth(line, font));
    const std::vector<std::string> lines = wrapText(text, font, static_cast<int>(std::min(naturalW, maxTextW)));
    LONG textW = 1;
    for (const std::string& line : lines) textW = std::max<LONG>(textW, lineWidth(line, font));
    l.textH = static_cast<LONG>(lines.size()) * font.metrics().height;

    const LONG titleW = fonts.titleFont().textWidth(title) + 2 * titleH + dialogUnitsToPixelsX(8);
    const LONG innerW = std::max({textW + 2 * marginX, buttonsW + 2 * marginX, titleW});
    l.cx = std::min<LONG>(innerW + 2 * border, W);
    l.cy = 2 * border + titleH + marginTop + l.textH + gap + l.buttonH + marginBottom;
    // A box taller than the area keeps its title bar inside.
    l.at = keepInside(area, area.xLeft + (W - l.cx) / 2, area.yBottom + std::max<LONG>((H - l.cy) / 2, 0), l.cx, l.cy);
    WinMapWindowPoints(HWND_DESKTOP, parent, &l.at, 1);

    l.buttonY = border + marginBottom;
    l.buttonX = (l.cx - buttonsW) / 2;
    l.textW = std::min(textW, l.cx - 2 * border);
    l.textX = (l.cx - l.textW) / 2;
    l.textY = l.buttonY + l.buttonH + gap;
    return l;
}

// The text and the buttons, the first one the default.
bool addBoxItems(HWND box, const BoxLayout& l, const std::string& text, const std::vector<Button>& buttons) {
    if (!addDialogItem(box, WC_STATIC, text, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                       l.textX, l.textY, l.textW, l.textH, kMessageBoxTextId, nullptr, nullptr))
        return false;
    LONG bx = l.buttonX;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? (WS_GROUP | BS_DEFAULT) : 0);
        if (!addDialogItem(box, WC_BUTTON, buttons[i].text, style, bx, l.buttonY, l.buttonW, l.buttonH, buttons[i].id,
                           nullptr, nullptr))
            return false;
        bx += l.buttonW + l.buttonGap;
    }
    return true;
}

}  // namespace

}  // namespace pm

using namespace pm;

extern "C" {

ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                             ULONG flStyle) {
    traceCall("WinMessageBox", hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle);
    Desktop* d = Desktop::current();
    if (!d) return MBID_ERROR;
    if (!hwndParent) hwndParent = HWND_DESKTOP;
    if (!d->window(hwndParent)) return MBID_ERROR;
    if (hwndOwner && !d->window(hwndOwner)) hwndOwner = 0;
    const std::string text = pszText ? pszText : "";
    const std::string title = pszCaption ? pszCaption : "Error";

    std::vector<Button> buttons{{MBID_OK, "OK"}};
    if ((flStyle & 0x000F) == MB_OKCANCEL) buttons.push_back({MBID_CANCEL, "Cancel"});

    const BoxLayout l = layoutBox(hwndParent, hwndOwner, text, title, buttons);
    HWND box = createDialogFrame(hwndParent, hwndOwner, kBoxStyle, kBoxFrameFlags, title,
                                 static_cast<USHORT>(idWindow), l.at.x, l.at.y, l.cx, l.cy);
    if (!box) return MBID_ERROR;
    WinSetWindowULong(box, QWL_USER, flStyle);
    const bool ok = addBoxItems(box, l, text, buttons);
    if (!ok || !startDialog(box, MessageBoxProc, nullptr, true)) {
        if (WinIsWindow(kAnchorBlock, box)) WinDestroyWindow(box);
        return MBID_ERROR;
    }
    const ULONG result = WinProcessDlg(box);
    if (WinIsWindow(kAnchorBlock, box)) WinDestroyWindow(box);
    return result;
}

BOOL APIENTRY WinAlarm(HWND hwndDesktop, ULONG rgfType) {
    traceCall("WinAlarm", hwndDesktop, rgfType);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    d->backend().alarm(rgfType);
    return TRUE;
}

}  // extern "C"
