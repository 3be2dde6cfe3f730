// The help manager: help instances, their association with application
// windows, the help table, and the processing of help requests that no
// HK_HELP hook took.
#include <algorithm>
#include <map>

#include "controls/control_data.h"
#include "core/anchor_block.h"
#include "core/desktop.h"
#include "core/help_request.h"
#include "core/run_state.h"
#include "core/trace.h"
#include "help/instance.h"
#include "help/library_lookup.h"

namespace pm::help {

namespace {

// Application window -> help instance, for one run.  Entries of destroyed
// instances are ignored and dropped when met.
struct Associations : RunState {
    std::map<HWND, HWND> byWindow;
};

// Uses the current desktop's run state without checking it, so callers must make sure
// Desktop::current() is not null first.
std::map<HWND, HWND>& associations() { return Desktop::current()->runStates().get<Associations>().byWindow; }

// False when there is no desktop, when the handle names no window there, or when the window is not
// of the help instance class.
bool isInstance(HWND h) {
    Desktop* d = Desktop::current();
    Window* w = d ? d->window(h) : nullptr;
    return w && w->cls && w->cls->code == kHelpInstanceClass;
}

// The next window up the chain: the owner, or the parent when there is none.
Window* upward(Desktop& d, const Window* w) {
    Window* next = w->owner ? d.window(w->owner) : nullptr;
    // An owner that is missing or is the root counts as no owner; reaching the root ends the chain
    // with nullptr.
    if (!next || next == &d.root()) next = w->parent;
    return next == &d.root() ? nullptr : next;
}

// Installed through setHelpProcessor by WinCreateHelpInstance; the middle argument is unused. The
// instance is the one associated with the active window or a window up its chain.
void processHelpRequest(SHORT mode, USHORT, USHORT subtopic) {
    Desktop* d = Desktop::current();
    if (!d) return;
    Window* active = d->window(d->active());
    if (!active) return;
    HWND instance = WinQueryHelpInstance(active->hwnd);
    HelpInstanceData* data = instanceData(instance);
    if (!data) return;
    // Help asked for in the help window (its menus, say) explains the help window.
    if (active->hwnd == data->viewer) {
        WinSendMsg(WinWindowFromID(data->viewer, FID_CLIENT), WM_HELP, 0, 0);
        return;
    }
    // The active window's entry, or that of the first window up its owner chain that has one.
    const HelpTableEntry* entry = nullptr;
    // Table entries are matched by window identifier, not handle, so a window's id decides which
    // entry it uses.
    for (Window* w = active; w && !entry; w = upward(*d, w)) {
        auto it = std::find_if(data->table.begin(), data->table.end(),
                               [&](const HelpTableEntry& e) { return e.window == w->id; });
        if (it != data->table.end()) entry = &*it;
    }
    if (!entry) return;
    // The entry's extended panel is the default; outside HLPM_FRAME a subtable item matching
    // subtopic replaces it, and a panel of 0 means nothing is shown.
    uint16_t panel = entry->extendedPanel;
    if (mode != HLPM_FRAME && entry->subtable)
        if (auto p = subtablePanel(entry->subtable, subtopic)) panel = *p;
    if (panel) WinSendMsg(instance, HM_DISPLAY_HELP, MPFROMSHORT(panel), MPFROMSHORT(HM_RESOURCEID));
}

MRESULT EXPENTRY HelpInstanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Each display request reads the library on first use through libraryOf; when it cannot be
    // read the request fails with HMERR_OPEN_LIB_FILE and no viewer function is called.
    HelpInstanceData* data = instanceData(hwnd);
    switch (msg) {
        case HM_DISPLAY_HELP:
            if (SHORT1FROMMP(mp2) != HM_RESOURCEID) return MRFROMLONG(HMERR_NOT_SUPPORTED);
            if (!data || !libraryOf(*data)) return MRFROMLONG(HMERR_OPEN_LIB_FILE);
            return MRFROMLONG(viewerShowPanel(hwnd, SHORT1FROMMP(mp1)));
        case HM_HELP_CONTENTS:
            if (!data || !libraryOf(*data)) return MRFROMLONG(HMERR_OPEN_LIB_FILE);
            viewerShowContents(hwnd);
            return 0;
        case HM_HELP_INDEX:
            if (!data || !libraryOf(*data)) return MRFROMLONG(HMERR_OPEN_LIB_FILE);
            viewerShowIndex(hwnd);
            return 0;
        case HM_KEYS_HELP:
            if (!data || !libraryOf(*data)) return MRFROMLONG(HMERR_OPEN_LIB_FILE);
            viewerShowKeysHelp(hwnd);
            return 0;
        case WM_DESTROY:
            viewerClose(hwnd);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void registerClasses(Desktop& d) {
    WindowClass instance;
    instance.code = kHelpInstanceClass;
    instance.proc = HelpInstanceProc;
    d.registerClass(std::move(instance));
    WindowClass viewer;
    viewer.code = kHelpWindowClass;
    viewer.proc = HelpWindowProc;
    d.registerClass(std::move(viewer));
}

// Set through failHelpInstancesForTesting; while true, WinCreateHelpInstance fails with
// HMERR_INVALID_INIT.
bool testFailInstances = false;

}  // namespace

HelpInstanceData* instanceData(HWND instance) { return controlData<HelpInstanceData>(instance); }

std::shared_ptr<const Library> libraryOf(HelpInstanceData& data) {
    // Reads and decodes the library once; on failure the path is cleared so later calls return
    // null at once, and the error text is dropped.
    if (!data.library && !data.libraryPath.empty()) {
        std::string error;
        if (auto lib = loadLibraryFile(data.libraryPath, error))
            data.library = std::make_shared<const Library>(std::move(*lib));
        else
            data.libraryPath.clear();  // gone or damaged since: no second try
    }
    return data.library;
}

HWND associatedWindow(HWND instance) {
    if (!Desktop::current()) return 0;
    // The map is ordered by application handle, so this returns the live window with the lowest
    // handle among those associated with the instance; windows that no longer exist are passed
    // over.
    for (const auto& [app, inst] : associations())
        if (inst == instance && WinIsWindow(kAnchorBlock, app)) return app;
    return 0;
}

void failHelpInstancesForTesting(bool fail) { testFailInstances = fail; }

}  // namespace pm::help

using namespace pm;
using namespace pm::help;

extern "C" {

HWND APIENTRY WinCreateHelpInstance(HAB hab, PHELPINIT phinit) {
    traceCall("WinCreateHelpInstance", 0, hab, phinit ? phinit->pszHelpLibraryName : nullptr);
    Desktop* d = Desktop::current();
    // The record is 44 bytes where its fields are 32 bits; ours may be wider.
    if (!d || !phinit || phinit->cb < 44 || testFailInstances) {
        if (phinit) phinit->ulReturnCode = HMERR_INVALID_INIT;
        return 0;
    }
    registerClasses(*d);
    // The instance is an object window of the help instance class; its data is attached after the
    // table and library have been checked.
    HWND hwnd = WinCreateWindow(HWND_OBJECT, reinterpret_cast<PCSZ>(kHelpInstanceClass), nullptr, 0, 0, 0, 0, 0, 0,
                                HWND_BOTTOM, 0, nullptr, nullptr);
    if (!hwnd) {
        phinit->ulReturnCode = HMERR_INVALID_INIT;
        return 0;
    }
    auto data = std::make_unique<HelpInstanceData>();
    data->windowTitle = phinit->pszHelpWindowTitle ? phinit->pszHelpWindowTitle : "Help";
    data->showPanelId = phinit->fShowPanelId != 0;
    ULONG rc = HMERR_NO_ERROR;
    // Only a resource reference with no module is loaded, e.g. 0xFFFF0100 for table 256; any other
    // non-null value, or a table that is missing or malformed, gives HMERR_HELPTABLE_NOT_FOUND.
    const auto table = reinterpret_cast<uintptr_t>(phinit->phtHelpTable);
    if (table) {
        std::optional<std::vector<HelpTableEntry>> entries;
        if (isResourceReference(table) && phinit->hmodHelpTableModule == 0)
            entries = loadHelpTable(static_cast<uint16_t>(table));
        if (entries)
            data->table = std::move(*entries);
        else
            rc = HMERR_HELPTABLE_NOT_FOUND;
    }
    // The library is only located and checked here (header, size and checksum); its panels are
    // decoded later by libraryOf.
    if (rc == HMERR_NO_ERROR) {
        const std::string name = phinit->pszHelpLibraryName ? phinit->pszHelpLibraryName : "";
        std::string error;
        if (auto path = locateLibrary(name)) {
            if (checkLibraryFile(*path, error))
                data->libraryPath = *path;
            else
                rc = HMERR_BAD_LIB_FILE;
        } else {
            rc = HMERR_OPEN_LIB_FILE;
        }
        // locateLibrary reports no text, so a library that cannot be found gets the generic
        // message with its name.
        if (rc != HMERR_NO_ERROR) d->setError(rc, error.empty() ? "help library not found: " + name : error);
    }
    // The instance is still returned when rc is an error; callers must look at ulReturnCode.
    phinit->ulReturnCode = rc;
    Window* w = d->window(hwnd);
    // The window takes ownership of the instance data, which instanceData later reaches through
    // controlData.
    w->control = std::move(data);
    setHelpProcessor(processHelpRequest);
    return hwnd;
}

BOOL APIENTRY WinDestroyHelpInstance(HWND hwndHelpInstance) {
    traceCall("WinDestroyHelpInstance", hwndHelpInstance);
    if (!isInstance(hwndHelpInstance)) return FALSE;  // also when there is no desktop
    auto& m = associations();
    // Every association pointing at the instance is dropped before the window goes, so no window
    // keeps a dead instance.
    for (auto it = m.begin(); it != m.end();) it = it->second == hwndHelpInstance ? m.erase(it) : std::next(it);
    return WinDestroyWindow(hwndHelpInstance);
}

BOOL APIENTRY WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
    traceCall("WinAssociateHelpInstance", hwndApp, hwndHelpInstance);
    if (!Desktop::current() || !lookup(hwndApp)) return FALSE;
    // A null instance removes the window's association, even when it had none.
    if (!hwndHelpInstance) {
        associations().erase(hwndApp);
        return TRUE;
    }
    if (!isInstance(hwndHelpInstance)) return FALSE;
    // Replaces any earlier association of the window; one instance may serve many windows.
    associations()[hwndApp] = hwndHelpInstance;
    return TRUE;
}

HWND APIENTRY WinQueryHelpInstance(HWND hwndApp) {
    traceCall("WinQueryHelpInstance", hwndApp);
    Desktop* d = Desktop::current();
    if (!d) return 0;
    auto& m = associations();
    // Walks up the owner or parent chain, stopping before the root; the nearest association to a
    // live instance wins, and entries of destroyed instances are erased as met while the walk goes
    // on upward.
    for (Window* w = d->window(hwndApp); w && w != &d->root(); w = upward(*d, w)) {
        auto it = m.find(w->hwnd);
        if (it == m.end()) continue;
        if (isInstance(it->second)) return it->second;
        m.erase(it);
    }
    return 0;
}

}  // extern "C"
