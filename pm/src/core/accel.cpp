/*
 * Keeps accelerator tables and matches keys against them. Accelerators stores the loaded tables in
 * a map whose handles count up from 0x100, plus a map from frame to table handle. matchAccel scans
 * one table in order for a key-down WM_CHAR, and translateChar turns the first match into a
 * command message with its parameters. next_ only grows, so a removed handle is never handed out
 * again.
 */
#include "core/accel.h"

namespace pm {

HACCEL Accelerators::add(AccelTableData table) {
    HACCEL h = next_++;
    tables_[h] = std::move(table);
    return h;
}

const AccelTableData* Accelerators::find(HACCEL h) const {
    auto it = tables_.find(h);
    return it == tables_.end() ? nullptr : &it->second;
}


void Accelerators::setForFrame(HWND frame, HACCEL h) {
    // A zero handle erases the frame's entry, and ofFrame then reports 0.
    if (h)
        frameTables_[frame] = h;
    else
        frameTables_.erase(frame);
}

HACCEL Accelerators::ofFrame(HWND frame) const {
    auto it = frameTables_.find(frame);
    return it == frameTables_.end() ? 0 : it->second;
}

const AccelKey* matchAccel(const AccelTableData& t, USHORT fs, USHORT chr, USHORT vk, UCHAR scan) {
    // Key-up events never match, so each press yields at most one command.
    if (fs & KC_KEYUP) return nullptr;
    const USHORT shift = fs & KC_SHIFT, ctrl = fs & KC_CTRL, alt = fs & KC_ALT;
    for (const auto& k : t.keys) {
        const bool wantShift = k.fs & AF_SHIFT, wantCtrl = k.fs & AF_CONTROL, wantAlt = k.fs & AF_ALT;
        // Ctrl and Alt must match exactly for every kind of entry.
        if (wantCtrl != (ctrl != 0) || wantAlt != (alt != 0)) continue;
        if (k.fs & AF_VIRTUALKEY) {
            if (!(fs & KC_VIRTUALKEY) || vk != k.key) continue;
            if (wantShift != (shift != 0)) continue;
        } else if (k.fs & AF_SCANCODE) {
            if (!(fs & KC_SCANCODE) || scan != k.key) continue;
            if (wantShift != (shift != 0)) continue;
        } else {
            // A character binding names the character itself, so the shift
            // state is already part of it ("l" and "L" are two entries).
            if (!(fs & KC_CHAR) || chr != k.key) continue;
            // For a character entry, a required Shift must be down, but an extra Shift is
            // tolerated.
            if (wantShift && !shift) continue;
        }
        // The first matching entry in table order wins.
        return &k;
    }
    return nullptr;
}

std::optional<AccelCommand> translateChar(const AccelTableData& t, MPARAM mp1, MPARAM mp2) {
    const AccelKey* k = matchAccel(t, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), CHAR4FROMMP(mp1));
    if (!k) return std::nullopt;
    const ULONG msg = (k->fs & AF_SYSCOMMAND) ? WM_SYSCOMMAND : (k->fs & AF_HELP) ? WM_HELP : WM_COMMAND;
    // The command id goes in mp1, and mp2 marks the source as an accelerator.
    return AccelCommand{msg, MPFROMSHORT(k->cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE)};
}

}  // namespace pm
