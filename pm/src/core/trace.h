// Recording of PM calls and messages, so that tests can assert the order in
// which things happen.  Off unless a test driver installs its recorder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pm/driver_types.h"

namespace pm {

class Trace {
public:
    // The recorder in use, null when nobody records.  The driver that
    // installs one owns it and takes it away again.
    static Trace* active();
    static void install(Trace* trace);

    void record(TraceEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<TraceEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    std::vector<TraceEntry> entries_;
};

// Records a message that was sent, posted or dispatched.
void traceMessage(TraceEntry::Kind kind, unsigned long hwnd, unsigned long msg, unsigned long mp1,
                  unsigned long mp2);

// Records one API call when tracing is on; arguments are formatted lazily.
template <typename... Args>
void traceCall(const char* name, unsigned long hwnd, const Args&... args);

std::string traceFormat();
std::string traceFormat(long v);
std::string traceFormat(unsigned long v);
std::string traceFormat(int v);
std::string traceFormat(unsigned int v);
std::string traceFormat(short v);
std::string traceFormat(unsigned short v);
std::string traceFormat(const char* s);
std::string traceFormat(const void* p);

template <typename... Args>
void traceCall(const char* name, unsigned long hwnd, const Args&... args) {
    Trace* t = Trace::active();
    if (!t) return;
    std::string joined;
    ((joined += (joined.empty() ? "" : ", ") + traceFormat(args)), ...);
    t->record({TraceEntry::Kind::Call, name, hwnd, 0, joined});
}

}  // namespace pm
