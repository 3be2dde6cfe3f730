// The message queue of the PM thread: posted messages, timers and hooks.
// It only stores and selects; the desktop decides when input, painting and
// waiting come in between.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "pm/pm.h"

namespace pm {

struct Timer {
    HWND hwnd = 0;
    ULONG id = 0;
    ULONG interval = 0;
    uint64_t due = 0;
};

struct Hook {
    HMQ hmq = 0;
    LONG type = 0;
    PFN proc = nullptr;
    HMODULE hmod = 0;
};

// True when msg lies in first..last; 0..0 takes every message.
bool inMessageRange(ULONG msg, ULONG first, ULONG last);

class MessageQueue {
public:
    void post(const QMSG& q) { posted_.push_back(q); }
    // The oldest posted message for the filter and range, taken out when `remove`.
    std::optional<QMSG> posted(HWND filter, ULONG first, ULONG last, bool remove);

    // Starts or restarts (same window and id) a timer due `interval` ms after `now`.
    void startTimer(HWND hwnd, ULONG id, ULONG interval, uint64_t now);
    bool stopTimer(HWND hwnd, ULONG id);
    void stopTimersOf(HWND hwnd);
    // The earliest timer due at `now` for the filter; with `remove` it is
    // rearmed a whole interval on.
    const Timer* dueTimer(HWND filter, uint64_t now, bool remove);
    std::optional<uint64_t> nextDeadline() const;
    const std::vector<Timer>& timers() const { return timers_; }

    void setHook(const Hook& h) { hooks_.insert(hooks_.begin(), h); }
    bool releaseHook(const Hook& h);
    std::vector<Hook> hooks() const { return hooks_; }  // newest first; a copy, as hooks may release themselves

    void clear();

private:
    std::deque<QMSG> posted_;
    std::vector<Timer> timers_;
    std::vector<Hook> hooks_;  // newest first
};

}  // namespace pm
