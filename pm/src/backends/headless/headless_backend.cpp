/*
 * Implements the headless backend over a HeadlessChannel shared with a driver thread, and every
 * method takes the channel's mutex before touching it. The driver queues input events and calls,
 * advances the virtual clock and bumps the generation. waitEvent on the PM thread runs those
 * calls, hands out the events, or marks itself idle and sleeps. In host-window mode each window's
 * presented pixels are kept in `shown`, so copy() can move them as a display server would, and
 * `presented` logs every rectangle sent.
 */
#include "backends/headless/headless_backend.h"

#include <algorithm>

namespace pm {

HeadlessBackend::HeadlessBackend(std::shared_ptr<HeadlessChannel> channel) : ch_(std::move(channel)) {}

bool HeadlessBackend::open(int& width, int& height, std::string& error) {
    std::lock_guard lock(ch_->mutex);
    if (ch_->failOpen) {
        error = "the headless display is switched off";
        return false;
    }
    width = ch_->width;
    height = ch_->height;
    return true;
}

std::vector<gfx::Rect> HeadlessBackend::workAreas() {
    std::lock_guard lock(ch_->mutex);
    return ch_->workAreas;
}

void HeadlessBackend::setTitle(const std::string& cp437Title) {
    std::lock_guard lock(ch_->mutex);
    ch_->title = cp437Title;
}

void HeadlessBackend::present(const gfx::Framebuffer&, const gfx::Region&) {
    std::lock_guard lock(ch_->mutex);
    ++ch_->presents;
}

// Checks in a fixed order: queued calls first, then events, then the deadline. Only when all three
// are empty does it set pmIdle and idleDeadline, so the driver knows the PM thread has nothing to
// do and what time it is waiting for. Time passes only when the driver raises `clock`; a deadline
// of 500 is met once clock reaches 500.
std::optional<InputEvent> HeadlessBackend::waitEvent(std::optional<uint64_t> deadlineMs) {
    std::unique_lock lock(ch_->mutex);
    for (;;) {
        if (!ch_->calls.empty()) {
            auto call = std::move(ch_->calls.front());
            ch_->calls.pop_front();
            // The call runs without the lock, because std::mutex is not recursive and a call that
            // reaches back into this backend would otherwise deadlock.
            lock.unlock();
            call();
            lock.lock();
            // Let the message loop look at whatever the call left behind.
            ch_->cv.notify_all();
            // Returns no event after a call, so the loop looks again before this is entered anew.
            return std::nullopt;
        }
        if (!ch_->events.empty()) {
            InputEvent ev = ch_->events.front();
            ch_->events.pop_front();
            return ev;
        }
        if (deadlineMs && ch_->clock >= *deadlineMs) return std::nullopt;
        ch_->pmIdle = true;
        ch_->idleDeadline = deadlineMs;
        ch_->cv.notify_all();
        // A bump of the generation wakes the thread even when no work arrived, so it re-runs the
        // checks and sets pmIdle again.
        const uint64_t gen = ch_->generation;
        ch_->cv.wait(lock, [&] {
            return !ch_->calls.empty() || !ch_->events.empty() || ch_->generation != gen ||
                   (deadlineMs && ch_->clock >= *deadlineMs);
        });
        ch_->pmIdle = false;
    }
}

std::optional<InputEvent> HeadlessBackend::pollEvent() {
    std::lock_guard lock(ch_->mutex);
    if (ch_->events.empty()) return std::nullopt;
    InputEvent ev = ch_->events.front();
    ch_->events.pop_front();
    return ev;
}

uint64_t HeadlessBackend::nowMs() {
    std::lock_guard lock(ch_->mutex);
    return ch_->clock;
}

void HeadlessBackend::alarm(unsigned long type) {
    std::lock_guard lock(ch_->mutex);
    ch_->alarms.push_back(type);
}

HostWindows* HeadlessBackend::hostWindows() {
    std::lock_guard lock(ch_->mutex);
    // Gives itself as the HostWindows side only when the channel asks for host-window mode.
    return ch_->hostWindows ? this : nullptr;
}

void HeadlessBackend::sync(const TopLevelState& state) {
    std::lock_guard lock(ch_->mutex);
    ch_->topLevels = state;
}

bool HeadlessBackend::replaysDrawing() const {
    std::lock_guard lock(ch_->mutex);
    return ch_->replayDrawing;
}

bool HeadlessBackend::present(unsigned long hwnd, const gfx::Framebuffer& surface, const gfx::Region& dirty,
                              const gfx::DrawLog* drawn) {
    std::lock_guard lock(ch_->mutex);
    ++ch_->presents;
    // A window of another size has lost what it showed.
    auto& shown = ch_->shown[hwnd];
    if (!shown || shown->width() != surface.width() || shown->height() != surface.height())
        shown = std::make_unique<gfx::Framebuffer>(surface.width(), surface.height());
    // Rectangles the host could draw from the log are logged with drawn set and are not copied;
    // only the rest of `dirty` is copied as pixels.
    gfx::Region pixels = dirty;
    if (drawn && ch_->replayDrawing) {
        const gfx::Region there = drawn->worthReplaying(dirty);
        drawn->replay(*shown, there);
        for (const gfx::Rect& r : there.rects()) ch_->presented.push_back({hwnd, r, surface.height(), true});
        pixels.subtract(there);
    }
    for (const gfx::Rect& r : pixels.rects()) ch_->presented.push_back({hwnd, r, surface.height()});
    for (const gfx::Rect& r : pixels.rects())
        for (int y = r.y0; y < r.y1; ++y) {
            // `shown` was just made the surface's size, so both use the same offset; in a
            // 1024-wide surface, row 2 and x0 10 give 2058.
            const size_t at = static_cast<size_t>(y) * static_cast<size_t>(surface.width()) + static_cast<size_t>(r.x0);
            std::copy_n(surface.pixels() + at, r.width(), shown->pixels() + at);
        }
    return true;
}

void HeadlessBackend::copy(unsigned long hwnd, const gfx::Rect& source, int dx, int dy) {
    std::lock_guard lock(ch_->mutex);
    auto it = ch_->shown.find(hwnd);
    if (it == ch_->shown.end()) return;
    gfx::Framebuffer& fb = *it->second;
    // Clips the source to the window and to where it would land. In a 100-wide window, source x
    // 0..50 with dx 80 keeps x 0..20, which lands on 80..100.
    const gfx::Rect from = source.intersected(fb.bounds()).intersected(fb.bounds().translated(-dx, -dy));
    if (from.empty()) return;
    // Source and destination may overlap, so the rows are read out before any are written.
    std::vector<uint32_t> held;
    for (int y = from.y0; y < from.y1; ++y) {
        const uint32_t* row = fb.pixels() + static_cast<size_t>(y) * static_cast<size_t>(fb.width()) + from.x0;
        held.insert(held.end(), row, row + from.width());
    }
    const uint32_t* in = held.data();
    const auto stride = static_cast<size_t>(fb.width());
    for (int y = from.y0; y < from.y1; ++y, in += from.width())
        std::copy_n(in, from.width(), fb.pixels() + static_cast<size_t>(y + dy) * stride + (from.x0 + dx));
}

bool HeadlessBackend::beginMoveResize(unsigned long hwnd, unsigned edges) {
    std::lock_guard lock(ch_->mutex);
    ch_->moveResizes.emplace_back(hwnd, edges);
    return true;
}

}  // namespace pm
