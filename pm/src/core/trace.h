// Recording of PM calls and messages, so that tests can assert the order in
// which things happen.  Off unless a test driver turns it on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pm {

struct TraceEntry {
    enum class Kind { Call, Sent, Posted, Dispatched };
    Kind kind = Kind::Call;
    std::string name;       // function name, or message name/number
    unsigned long hwnd = 0; // window the call or message concerns, 0 if none
    unsigned long msg = 0;  // message number for message entries
    std::string args;       // printable arguments
};

class Trace {
public:
    static Trace& instance();
    bool enabled() const { return enabled_; }
    void setEnabled(bool on) { enabled_ = on; }
    void record(TraceEntry entry);
    std::vector<TraceEntry> entries() const { return entries_; }
    void clear() { entries_.clear(); }

private:
    bool enabled_ = false;
    std::vector<TraceEntry> entries_;
};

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
    Trace& t = Trace::instance();
    if (!t.enabled()) return;
    std::string joined;
    ((joined += (joined.empty() ? "" : ", ") + traceFormat(args)), ...);
    t.record({TraceEntry::Kind::Call, name, hwnd, 0, joined});
}

}  // namespace pm
