// Accelerator tables: key bindings that turn WM_CHAR into commands before the
// focus window sees the key.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "pm/pm.h"

namespace pm {

struct AccelKey {
    uint16_t fs = 0;   // AF_* flags
    uint16_t key = 0;  // character, virtual key or scan code
    uint16_t cmd = 0;
};

struct AccelTableData {
    std::vector<AccelKey> keys;
};

// The accelerator tables of one run: the loaded tables by handle, the table
// of each frame and the queue's own.
class Accelerators {
public:
    HACCEL add(AccelTableData table);
    const AccelTableData* find(HACCEL h) const;
    void remove(HACCEL h) { tables_.erase(h); }

    void setForFrame(HWND frame, HACCEL h);  // 0 takes the frame's table away
    HACCEL ofFrame(HWND frame) const;
    void setForQueue(HACCEL h) { queueTable_ = h; }
    HACCEL ofQueue() const { return queueTable_; }

private:
    std::map<HACCEL, AccelTableData> tables_;
    std::map<HWND, HACCEL> frameTables_;
    HACCEL queueTable_ = 0;
    HACCEL next_ = 0x100;
};

// The entry of the table that a WM_CHAR (fs, chr, vk, scan) matches, or null.
const AccelKey* matchAccel(const AccelTableData& t, USHORT fs, USHORT chr, USHORT vk, UCHAR scan);

// What a matched key becomes: WM_COMMAND, WM_SYSCOMMAND or WM_HELP with these parameters.
struct AccelCommand {
    ULONG msg = 0;
    MPARAM mp1 = 0;
    MPARAM mp2 = 0;
};
// The command that the WM_CHAR parameters mp1, mp2 stand for in the table, if any.
std::optional<AccelCommand> translateChar(const AccelTableData& t, MPARAM mp1, MPARAM mp2);

}  // namespace pm
