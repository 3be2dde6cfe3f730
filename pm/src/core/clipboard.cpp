// The clipboard: text only.  The backend is told, so that the host's own
// clipboard gets the text too where it has one.
#include <string>

#include "core/desktop.h"
#include "core/trace.h"

using namespace pm;

namespace {
bool g_open = false;
bool g_hasText = false;
std::string g_text;
}  // namespace

extern "C" {

BOOL APIENTRY WinOpenClipbrd(HAB hab) {
    traceCall("WinOpenClipbrd", 0, hab);
    if (!Desktop::current() || g_open) return FALSE;
    g_open = true;
    return TRUE;
}

BOOL APIENTRY WinEmptyClipbrd(HAB hab) {
    traceCall("WinEmptyClipbrd", 0, hab);
    if (!g_open) return FALSE;
    g_text.clear();
    g_hasText = false;
    return TRUE;
}

BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo) {
    traceCall("WinSetClipbrdData", 0, hab, fmt, rgfFmtInfo);
    Desktop* d = Desktop::current();
    if (!d || !g_open || fmt != CF_TEXT || !ulData) return FALSE;
    g_text = reinterpret_cast<const char*>(ulData);
    g_hasText = true;
    d->backend().setClipboardText(g_text);
    return TRUE;
}

ULONG APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt) {
    traceCall("WinQueryClipbrdData", 0, hab, fmt);
    if (!g_open || fmt != CF_TEXT || !g_hasText) return 0;
    return reinterpret_cast<ULONG>(g_text.c_str());
}

BOOL APIENTRY WinCloseClipbrd(HAB hab) {
    traceCall("WinCloseClipbrd", 0, hab);
    if (!g_open) return FALSE;
    g_open = false;
    return TRUE;
}

}  // extern "C"
