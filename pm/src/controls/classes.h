// Window procedures of the predefined classes and the stand-in's own
// internal classes.
#pragma once

#include "pm/pm.h"

namespace pm {

class Desktop;
void registerPredefinedClasses(Desktop& d);

// Internal class of the minimise/maximise buttons (FID_MINMAX).
constexpr uintptr_t kMinMaxClass = 0xffff0020UL;

PFNWP frameWindowProc();
MRESULT EXPENTRY TitleBarWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY MinMaxWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY MenuWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY StaticWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ButtonWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ScrollBarWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY ListBoxWndProc(HWND, ULONG, MPARAM, MPARAM);
MRESULT EXPENTRY EntryFieldWndProc(HWND, ULONG, MPARAM, MPARAM);

}  // namespace pm
