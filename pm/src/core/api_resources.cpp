// Strings and accelerator tables from the executable's resources.
#include <algorithm>
#include <cstring>

#include "core/accel.h"
#include "core/desktop.h"
#include "core/trace.h"
#include "res/resources.h"

using namespace pm;

extern "C" {

LONG APIENTRY WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    traceCall("WinLoadString", 0, hab, hmod, id, cchMax);
    // Nothing is written when the buffer is null or has no room even for a terminator.
    if (!pchBuffer || cchMax <= 0) return 0;
    auto s = res::loadString(static_cast<uint16_t>(id));
    // Only hmod 0 is searched. Any other module is reported as not found, after the buffer is set
    // to an empty string.
    if (!s || hmod != 0) {
        pchBuffer[0] = 0;
        if (Desktop* d = Desktop::current()) d->setError(PMERR_RESOURCE_NOT_FOUND, "string not found");
        return 0;
    }
    // The string is cut to the buffer, which always ends in a terminator.
    LONG n = std::min<LONG>(static_cast<LONG>(s->size()), cchMax - 1);
    std::memcpy(pchBuffer, s->data(), n);
    pchBuffer[n] = 0;
    return n;
}

HACCEL APIENTRY WinLoadAccelTable(HAB hab, HMODULE hmod, ULONG idAccelTable) {
    traceCall("WinLoadAccelTable", 0, hab, hmod, idAccelTable);
    Desktop* d = Desktop::current();
    // Module handles other than 0 are not searched.
    if (!d || hmod != 0) return 0;
    auto bytes = res::findResource(res::RT_ACCELTABLE, static_cast<uint16_t>(idAccelTable));
    if (!bytes) return 0;
    auto table = res::parseAccelTable(*bytes);
    if (!table) return 0;
    AccelTableData data;
    // Each entry's flags, key and command are copied into the desktop's own form; the accelerator
    // store hands out the handle.
    for (const auto& e : table->entries) data.keys.push_back({e.fs, e.key, e.cmd});
    return d->accelerators().add(std::move(data));
}

BOOL APIENTRY WinSetAccelTable(HAB hab, HACCEL haccel, HWND hwndFrame) {
    traceCall("WinSetAccelTable", hwndFrame, hab, haccel);
    Desktop* d = Desktop::current();
    if (!d) return FALSE;
    // A zero frame sets the queue-wide table, which WinTranslateAccel falls back to.
    if (!hwndFrame) {
        d->accelerators().setForQueue(haccel);
        return TRUE;
    }
    if (!lookup(hwndFrame)) return FALSE;
    d->accelerators().setForFrame(hwndFrame, haccel);
    return TRUE;
}

HACCEL APIENTRY WinQueryAccelTable(HAB, HWND hwndFrame) {
    Desktop* d = Desktop::current();
    if (!d) return 0;
    return hwndFrame ? d->accelerators().ofFrame(hwndFrame) : d->accelerators().ofQueue();
}

BOOL APIENTRY WinTranslateAccel(HAB, HWND hwnd, HACCEL haccel, PQMSG pqmsg) {
    traceCall("WinTranslateAccel", hwnd, haccel);
    Desktop* d = Desktop::current();
    if (!d || !pqmsg || pqmsg->msg != WM_CHAR || !lookup(hwnd)) return FALSE;
    // The table is chosen in this order: the explicit handle, then the frame table for hwnd, then
    // the queue table.
    if (!haccel) haccel = d->accelerators().ofFrame(hwnd);
    if (!haccel) haccel = d->accelerators().ofQueue();
    const AccelTableData* table = d->accelerators().find(haccel);
    if (!table) return FALSE;
    // On a match the message is rewritten in place into the command aimed at hwnd, for the caller
    // to dispatch; on no match the message is left as it was.
    auto cmd = translateChar(*table, pqmsg->mp1, pqmsg->mp2);
    if (!cmd) return FALSE;
    pqmsg->hwnd = hwnd;
    pqmsg->msg = cmd->msg;
    pqmsg->mp1 = cmd->mp1;
    pqmsg->mp2 = cmd->mp2;
    return TRUE;
}

}  // extern "C"
