/*
 * Records the WM_COMMAND identifiers that reach the main client and finds where menu items lie on
 * the desktop. recordCommands empties the record, sets whether commands go on, then subclasses the
 * client on the driver's thread. The previous procedure is kept in g_clientProc, and RecordingProc
 * hands every message on to it, dropping only commands when passing on is off. The item lookups
 * also query windows through the driver's run, since the menu windows belong to the program.
 */
#include "e2e/program.h"

namespace e2e {

namespace {
// Set by recordCommands and called by RecordingProc; it must be set before any message reaches the
// recorder.
PFNWP g_clientProc = nullptr;
bool g_passOn = false;

MRESULT EXPENTRY RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) {
        commandsSeen().push_back(SHORT1FROMMP(mp1));
        // With passing on off, the client never sees the command, so no notice or dialog opens.
        if (!g_passOn) return 0;
    }
    return g_clientProc(hwnd, msg, mp1, mp2);
}
}  // namespace

std::vector<USHORT>& commandsSeen() {
    static std::vector<USHORT> seen;
    return seen;
}

void Program::recordCommands(bool passOn) {
    commandsSeen().clear();
    g_passOn = passOn;
    HWND c = client();
    driver.run([c] { g_clientProc = WinSubclassWindow(c, RecordingProc); });
}

POINTL Program::barItemCentre(USHORT id) const {
    return itemCentre(menu(), id);
}

POINTL Program::itemCentre(HWND m, USHORT id) const {
    POINTL p{-1, -1};
    const_cast<pm::testing::Driver&>(driver).run([&] {
        RECTL r;
        // A failed query leaves the result at (-1, -1).
        if (!WinSendMsg(m, MM_QUERYITEMRECT, MPFROM2SHORT(id, FALSE), MPFROMP(&r))) return;
        p = POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
        // The item rectangle is in the menu window's coordinates; this turns its centre into
        // desktop coordinates for clicks.
        WinMapWindowPoints(m, HWND_DESKTOP, &p, 1);
    });
    return p;
}

HWND Program::shownMenuWith(USHORT id) const {
    HWND found = 0;
    for (HWND top : driver.topLevelWindows()) {
        const_cast<pm::testing::Driver&>(driver).run([&] {
            char cls[16] = {};
            WinQueryClassName(top, sizeof cls, cls);
            // Only menu windows, class "#4", are asked; if several hold the item, the last one in
            // the list wins.
            if (std::string(cls) != "#4") return;
            if (WinSendMsg(top, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(id, FALSE), 0) != MRFROMSHORT(MIT_NONE))
                found = top;
        });
    }
    return found;
}

std::vector<std::string> callNames(const std::vector<pm::TraceEntry>& trace) {
    std::vector<std::string> names;
    for (const auto& e : trace)
        if (e.kind == pm::TraceEntry::Kind::Call) names.push_back(e.name);
    return names;
}

}  // namespace e2e
