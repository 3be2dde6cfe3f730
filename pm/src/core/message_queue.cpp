/*
 * Stores posted messages, timers and hooks and picks from them when asked; callers pass the
 * current time in. Posted messages are searched oldest first under a window filter and a message
 * range. Timers are keyed by window and id, and taking a due timer rearms it rather than removing
 * it.
 */
#include "core/message_queue.h"

#include <algorithm>

namespace pm {

bool inMessageRange(ULONG msg, ULONG first, ULONG last) {
    // Both bounds zero means no range at all; otherwise both bounds are inclusive, so 5..5 matches
    // message 5 only.
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

std::optional<QMSG> MessageQueue::posted(HWND filter, ULONG first, ULONG last, bool remove) {
    auto it = std::find_if(posted_.begin(), posted_.end(), [&](const QMSG& q) {
        return (!filter || q.hwnd == filter) && inMessageRange(q.msg, first, last);
    });
    if (it == posted_.end()) return std::nullopt;
    QMSG q = *it;
    if (remove) posted_.erase(it);
    return q;
}

void MessageQueue::startTimer(HWND hwnd, ULONG id, ULONG interval, uint64_t now) {
    // A zero interval counts as 1 ms, so due lies after now: interval 0 at now 100 gives due 101.
    const uint64_t due = now + std::max<ULONG>(interval, 1);
    for (auto& t : timers_) {
        if (t.hwnd == hwnd && t.id == id) {
            t.interval = interval;
            t.due = due;
            return;
        }
    }
    timers_.push_back({hwnd, id, interval, due});
}

bool MessageQueue::stopTimer(HWND hwnd, ULONG id) {
    auto it = std::find_if(timers_.begin(), timers_.end(),
                           [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    if (it == timers_.end()) return false;
    timers_.erase(it);
    return true;
}

void MessageQueue::stopTimersOf(HWND hwnd) {
    std::erase_if(timers_, [&](const Timer& t) { return t.hwnd == hwnd; });
}

const Timer* MessageQueue::dueTimer(HWND filter, uint64_t now, bool remove) {
    Timer* best = nullptr;
    for (auto& t : timers_) {
        if (filter && t.hwnd != filter) continue;
        // Strict less-than keeps the earliest timer in vector order among equal due times.
        if (t.due <= now && (!best || t.due < best->due)) best = &t;
    }
    if (best && remove) best->due = now + std::max<ULONG>(best->interval, 1);
    return best;
}

std::optional<uint64_t> MessageQueue::nextDeadline() const {
    std::optional<uint64_t> deadline;
    for (const auto& t : timers_)
        if (!deadline || t.due < *deadline) deadline = t.due;
    return deadline;
}

bool MessageQueue::releaseHook(const Hook& h) {
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [&](const Hook& x) {
        return x.hmq == h.hmq && x.type == h.type && x.proc == h.proc;
    });
    if (it == hooks_.end()) return false;
    hooks_.erase(it);
    return true;
}

void MessageQueue::clear() {
    posted_.clear();
    timers_.clear();
    hooks_.clear();
}

}  // namespace pm
