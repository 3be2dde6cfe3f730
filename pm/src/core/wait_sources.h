// What the one PM thread waits on besides the screen's input: file
// descriptors of other parts of the process (the session bus, the
// accessibility bridge), each with a deadline of its own.  A backend that
// blocks in poll() watches them too and returns when one is ready; the
// message loop then lets each source handle what arrived.
#pragma once

#include <poll.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace pm {

class WaitSource {
public:
    virtual ~WaitSource() = default;
    // Appends the descriptors to watch; returns the time (on the backend's
    // millisecond clock) by which the source wants to run again, if any.
    virtual std::optional<uint64_t> prepare(std::vector<pollfd>& fds, uint64_t nowMs) = 0;
    // After the wait: the descriptors appended by prepare(), with revents.
    virtual void dispatch(const pollfd* fds, size_t count) = 0;
};

class WaitSources {
public:
    void add(WaitSource* source);
    void remove(WaitSource* source);
    bool empty() const { return sources_.empty(); }

    // Collects every source's descriptors into fds() and returns the earliest deadline.
    std::optional<uint64_t> prepare(uint64_t nowMs);
    std::vector<pollfd>& fds() { return fds_; }
    // Hands each source its part of fds() (revents as the wait left them).
    void dispatch();

private:
    struct Entry {
        WaitSource* source;
        size_t first = 0, count = 0;
    };
    std::vector<Entry> sources_;
    std::vector<pollfd> fds_;
    bool prepared_ = false;
};

// The sources of the process (one PM thread).
WaitSources& waitSources();

}  // namespace pm
