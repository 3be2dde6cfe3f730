#include "core/trace.h"

#include <cstdio>

namespace pm {

Trace& Trace::instance() {
    static Trace trace;
    return trace;
}

void Trace::record(TraceEntry entry) {
    if (enabled_) entries_.push_back(std::move(entry));
}

std::string traceFormat() { return {}; }
std::string traceFormat(long v) { return std::to_string(v); }
std::string traceFormat(unsigned long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}
std::string traceFormat(int v) { return std::to_string(v); }
std::string traceFormat(unsigned int v) { return traceFormat(static_cast<unsigned long>(v)); }
std::string traceFormat(short v) { return std::to_string(v); }
std::string traceFormat(unsigned short v) { return std::to_string(v); }
std::string traceFormat(const char* s) {
    if (!s) return "null";
    auto bits = reinterpret_cast<uintptr_t>(s);
    if ((bits >> 16) == 0xffff) return traceFormat(static_cast<unsigned long>(bits));
    return std::string("\"") + s + "\"";
}
std::string traceFormat(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

}  // namespace pm
