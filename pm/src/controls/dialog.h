// The dialog manager's internals, shared with the message box and the test driver.
#pragma once

#include <string>

#include "pm/driver_types.h"
#include "pm/pm.h"
#include "res/dialog_template.h"

namespace pm {

// Dialog units to pixels: a quarter of the system font's average character
// width across, an eighth of its height up.  Each value (position or size)
// is converted on its own, rounding towards minus infinity, so that moving
// a control by n units always moves it by the same number of pixels.
LONG dialogUnitsToPixelsX(LONG du);
LONG dialogUnitsToPixelsY(LONG du);

// Creates the dialog a template describes: the frame (hidden), its frame
// controls and its items, then runs WM_INITDLG and, for a WS_VISIBLE
// template, shows and activates it.  0 when anything fails.
HWND loadDialogFromTemplate(HWND parent, HWND owner, PFNWP proc, const res::DialogItemTemplate& tpl,
                            PVOID createParams);

// The building blocks, for dialogs laid out in pixels (the message box).
// A hidden dialog frame at x, y (relative to `parent`) of cx by cy pixels
// with the frame controls `fcf` asks for; 0 on failure.
HWND createDialogFrame(HWND parent, HWND owner, ULONG style, ULONG fcf, const std::string& title, USHORT id,
                       LONG x, LONG y, LONG cx, LONG cy);
// Adds an item; the items' order is the order of Tab and the arrow keys.
// `text` may hold zero bytes (icon references).
HWND addDialogItem(HWND dlg, PCSZ cls, const std::string& text, ULONG style, LONG x, LONG y, LONG cx,
                   LONG cy, USHORT id, PVOID ctlData, PVOID presParams);
// Subclasses the frame with `proc`, sends WM_INITDLG and gives the focus to
// the first tab stop if the procedure did not move it; shows and activates
// the dialog when `show`.  False when the dialog is gone afterwards.
bool startDialog(HWND dlg, PFNWP proc, PVOID createParams, bool show);

// The first item that takes the focus through Tab, or 0.
HWND firstTabStop(HWND dlg);

// True while the dialog runs in WinProcessDlg's loop.
bool dialogRunsModally(HWND dlg);


}  // namespace pm
