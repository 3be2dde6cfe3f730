// The clipboard: text only.  The backend is told, so that the host's own
// clipboard gets the text too where it has one; text another program put
// on the host's clipboard since replaces ours when it is asked for.
#include <string>

#include "core/desktop.h"
#include "core/run_state.h"
#include "core/trace.h"

using namespace pm;

namespace {

// The clipboard of one run.
struct Clipboard : RunState {
    bool open = false;
    bool hasText = false;
    std::string text;
};

Clipboard* clipboard() {
    Desktop* d = Desktop::current();
    return d ? &d->runStates().get<Clipboard>() : nullptr;
}

}  // namespace

extern "C" {

BOOL APIENTRY WinOpenClipbrd(HAB hab) {
    traceCall("WinOpenClipbrd", 0, hab);
    Clipboard* c = clipboard();
    if (!c || c->open) return FALSE;
    c->open = true;
    return TRUE;
}

BOOL APIENTRY WinEmptyClipbrd(HAB hab) {
    traceCall("WinEmptyClipbrd", 0, hab);
    Clipboard* c = clipboard();
    if (!c || !c->open) return FALSE;
    c->text.clear();
    c->hasText = false;
    return TRUE;
}

BOOL APIENTRY WinSetClipbrdData(HAB hab, ULONG ulData, ULONG fmt, ULONG rgfFmtInfo) {
    traceCall("WinSetClipbrdData", 0, hab, fmt, rgfFmtInfo);
    Clipboard* c = clipboard();
    if (!c || !c->open || fmt != CF_TEXT || !ulData) return FALSE;
    c->text = reinterpret_cast<const char*>(ulData);
    c->hasText = true;
    Desktop::current()->backend().setClipboardText(c->text);
    return TRUE;
}

ULONG APIENTRY WinQueryClipbrdData(HAB hab, ULONG fmt) {
    traceCall("WinQueryClipbrdData", 0, hab, fmt);
    Clipboard* c = clipboard();
    if (!c || !c->open || fmt != CF_TEXT) return 0;
    if (auto host = Desktop::current()->backend().foreignClipboardText()) {
        c->text = std::move(*host);
        c->hasText = true;
    }
    if (!c->hasText) return 0;
    return reinterpret_cast<ULONG>(c->text.c_str());
}

BOOL APIENTRY WinCloseClipbrd(HAB hab) {
    traceCall("WinCloseClipbrd", 0, hab);
    Clipboard* c = clipboard();
    if (!c || !c->open) return FALSE;
    c->open = false;
    return TRUE;
}

}  // extern "C"
