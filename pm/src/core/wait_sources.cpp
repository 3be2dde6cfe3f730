/*
 * Keeps the registered sources and, for each wait, lays their descriptors end to end in one pollfd
 * vector, remembering where each source's run starts and how long it is. prepare must come before
 * dispatch: dispatch does nothing unless prepare ran since the last add, remove or dispatch, so a
 * source never gets a slice from a layout that has changed since.
 */
#include "core/wait_sources.h"

#include <algorithm>

namespace pm {

void WaitSources::add(WaitSource* source) {
    // Adding a source twice keeps one entry, so it is prepared and dispatched once per wait.
    if (std::none_of(sources_.begin(), sources_.end(), [&](const Entry& e) { return e.source == source; }))
        sources_.push_back({source});
    prepared_ = false;
}

void WaitSources::remove(WaitSource* source) {
    std::erase_if(sources_, [&](const Entry& e) { return e.source == source; });
    prepared_ = false;
}

std::optional<uint64_t> WaitSources::prepare(uint64_t nowMs) {
    fds_.clear();
    std::optional<uint64_t> deadline;
    for (Entry& e : sources_) {
        e.first = fds_.size();
        const std::optional<uint64_t> d = e.source->prepare(fds_, nowMs);
        // Two sources appending 2 and 1 descriptors get first 0, count 2 and first 2, count 1.
        e.count = fds_.size() - e.first;
        if (d && (!deadline || *d < *deadline)) deadline = d;
    }
    prepared_ = true;
    return deadline;
}

void WaitSources::dispatch() {
    if (!prepared_) return;
    prepared_ = false;
    // A source may add or remove sources while it runs: work on a copy.
    const std::vector<Entry> entries = sources_;
    const std::vector<pollfd> fds = fds_;
    for (const Entry& e : entries) {
        // A source removed by an earlier one during this round is skipped.
        if (std::none_of(sources_.begin(), sources_.end(), [&](const Entry& s) { return s.source == e.source; }))
            continue;
        // The bounds check keeps the slice inside the copied descriptors.
        if (e.first + e.count <= fds.size()) e.source->dispatch(fds.data() + e.first, e.count);
    }
}

WaitSources& waitSources() {
    static WaitSources sources;
    return sources;
}

}  // namespace pm
