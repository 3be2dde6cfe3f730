// WinMessageBox, a modal dialog built in pixels around its text, and WinAlarm.
#include <algorithm>
#include <climits>

#include "controls/dialog.h"
#include "controls/text_layout.h"
#include "core/desktop.h"
#include "core/trace.h"
#include "gfx/font.h"

namespace pm {

namespace {

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_COMMAND: {
            ULONG id = SHORT1FROMMP(mp1);
            // Esc and Close mean Cancel; a box without Cancel has only OK to give.
            if (id == DID_CANCEL && !WinWindowFromID(hwnd, MBID_CANCEL)) id = MBID_OK;
            WinDismissDlg(hwnd, id);
            return 0;
        }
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

    // Layout in pixels, with the measures of a dialog in dialog units.
    gfx::FontCache& fonts = gfx::FontCache::instance();
    const gfx::Font& font = fonts.systemFont();
    const LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    const LONG titleH = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    const LONG marginX = dialogUnitsToPixelsX(8), marginTop = dialogUnitsToPixelsY(8);
    const LONG gap = dialogUnitsToPixelsY(8), marginBottom = dialogUnitsToPixelsY(4);
    const LONG buttonGap = dialogUnitsToPixelsX(6);
    const LONG buttonH = dialogUnitsToPixelsY(14);
    LONG buttonW = dialogUnitsToPixelsX(40);
    for (const Button& b : buttons) buttonW = std::max<LONG>(buttonW, font.textWidth(b.text) + dialogUnitsToPixelsX(8));
    const LONG buttonsW = static_cast<LONG>(buttons.size()) * buttonW + static_cast<LONG>(buttons.size() - 1) * buttonGap;

    // The text's own line widths, broken only where it would pass 60% of the screen.
    const LONG maxTextW = std::max<LONG>(d->width() * 6 / 10 - 2 * (marginX + border), font.metrics().maxCharWidth);
    LONG naturalW = 1;
    for (const std::string& line : wrapText(text, font, INT_MAX / 2)) naturalW = std::max<LONG>(naturalW, lineWidth(line, font));
    const std::vector<std::string> lines = wrapText(text, font, static_cast<int>(std::min(naturalW, maxTextW)));
    LONG textW = 1;
    for (const std::string& line : lines) textW = std::max<LONG>(textW, lineWidth(line, font));
    const LONG textH = static_cast<LONG>(lines.size()) * font.metrics().height;

    // Wide enough for the title beside the system menu.
    const LONG titleW = fonts.titleFont().textWidth(title) + 2 * titleH + dialogUnitsToPixelsX(8);
    const LONG innerW = std::max({textW + 2 * marginX, buttonsW + 2 * marginX, titleW});
    const LONG cx = std::min<LONG>(innerW + 2 * border, d->width());
    const LONG cy = 2 * border + titleH + marginTop + textH + gap + buttonH + marginBottom;
    POINTL at{(d->width() - cx) / 2, std::max<LONG>((d->height() - cy) / 2, 0)};
    if (at.y + cy > d->height()) at.y = d->height() - cy;  // a box taller than the screen keeps its title bar
    WinMapWindowPoints(HWND_DESKTOP, hwndParent, &at, 1);

    HWND box = createDialogFrame(hwndParent, hwndOwner, WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                                 FCF_TITLEBAR | FCF_SYSMENU, title, static_cast<USHORT>(idWindow), at.x, at.y, cx, cy);
    if (!box) return MBID_ERROR;
    WinSetWindowULong(box, QWL_USER, flStyle);
    const LONG buttonY = border + marginBottom;
    const LONG textX = (cx - std::min(textW, cx - 2 * border)) / 2;
    bool ok = addDialogItem(box, WC_STATIC, text, WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                            textX, buttonY + buttonH + gap, std::min(textW, cx - 2 * border), textH,
                            kMessageBoxTextId, nullptr, nullptr) != 0;
    LONG bx = (cx - buttonsW) / 2;
    for (size_t i = 0; ok && i < buttons.size(); ++i) {
        ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? (WS_GROUP | BS_DEFAULT) : 0);
        ok = addDialogItem(box, WC_BUTTON, buttons[i].text, style, bx, buttonY, buttonW, buttonH, buttons[i].id,
                           nullptr, nullptr) != 0;
        bx += buttonW + buttonGap;
    }
    if (!ok || !startDialog(box, MessageBoxProc, nullptr, true)) {
        if (WinIsWindow(1, box)) WinDestroyWindow(box);
        return MBID_ERROR;
    }
    const ULONG result = WinProcessDlg(box);
    if (WinIsWindow(1, box)) WinDestroyWindow(box);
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
