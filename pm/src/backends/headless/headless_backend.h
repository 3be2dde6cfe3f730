// An in-memory desktop for tests: injected input, a virtual clock for the
// timers, and a handshake that tells a driver thread when the PM thread has
// nothing left to do.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/backend.h"
#include "core/host_windows.h"

namespace pm {

struct HeadlessChannel {
    std::mutex mutex;
    std::condition_variable cv;
    std::deque<InputEvent> events;
    std::deque<std::function<void()>> calls;  // run on the PM thread
    uint64_t clock = 0;                       // virtual milliseconds
    bool pmIdle = false;                      // PM thread blocked with nothing to do
    std::optional<uint64_t> idleDeadline;     // what it is waiting for
    bool finished = false;                    // the program's main routine returned
    uint64_t generation = 0;                  // bumped to make an idle PM thread look again
    int width = 1024, height = 768;
    std::vector<gfx::Rect> workAreas;         // device pixels; none: the whole desktop
    bool failOpen = false;                    // simulate a missing display
    std::string title;
    std::vector<unsigned long> alarms;
    int presents = 0;
    // Host-window mode: every top-level window a window of the host, as on X11.
    bool hostWindows = false;
    // The host draws fills and text itself where it can, as the X11 backend
    // does for a server on another machine.
    bool replayDrawing = false;
    TopLevelState topLevels;                       // as last synced
    std::vector<std::pair<unsigned long, unsigned>> moveResizes;  // handed to the host
    // Each rectangle presented to a host window, in its surface (top row first).
    struct Presented {
        unsigned long hwnd;
        gfx::Rect rect;
        int surfaceHeight;
        bool drawn = false;  // drawn by the host from what was painted, not copied
    };
    std::vector<Presented> presented;
    // What each host window shows: the pixels presented to it, moved by
    // the copies asked for, as a display server keeps them.
    std::map<unsigned long, std::unique_ptr<gfx::Framebuffer>> shown;
};

class HeadlessBackend final : public Backend, public HostWindows {
public:
    explicit HeadlessBackend(std::shared_ptr<HeadlessChannel> channel);
    bool open(int& width, int& height, std::string& error) override;
    void setTitle(const std::string& cp437Title) override;
    void present(const gfx::Framebuffer& fb, const gfx::Region& dirty) override;
    std::optional<InputEvent> waitEvent(std::optional<uint64_t> deadlineMs) override;
    std::optional<InputEvent> pollEvent() override;
    uint64_t nowMs() override;
    void alarm(unsigned long type) override;
    std::vector<gfx::Rect> workAreas() override;
    HostWindows* hostWindows() override;
    void sync(const TopLevelState& state) override;
    bool present(unsigned long hwnd, const gfx::Framebuffer& surface, const gfx::Region& dirty,
                 const gfx::DrawLog* drawn) override;
    bool replaysDrawing() const override;
    bool canCopy() const override { return true; }
    void copy(unsigned long hwnd, const gfx::Rect& source, int dx, int dy) override;
    bool beginMoveResize(unsigned long hwnd, unsigned edges) override;

private:
    std::shared_ptr<HeadlessChannel> ch_;
};

}  // namespace pm
