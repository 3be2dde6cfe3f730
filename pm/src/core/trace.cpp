/*
 * Holds the one installed recorder in a file-local pointer and turns call arguments and message
 * parameters into text for it. Both traceMessage and the traceCall template check that pointer
 * first, so nothing is formatted while no recorder is installed.
 */
#include "core/trace.h"

#include <cstdio>

#include "core/class_handle.h"

namespace pm {

namespace {
Trace* g_active = nullptr;
}  // namespace

Trace* Trace::active() { return g_active; }

void Trace::install(Trace* trace) { g_active = trace; }

void traceMessage(TraceEntry::Kind kind, unsigned long hwnd, unsigned long msg, unsigned long mp1,
                  unsigned long mp2) {
    // Both parameters go through the unsigned long overload, so they show as hex: mp1 16 and mp2 0
    // give "0x10, 0x0".
    if (g_active) g_active->record({kind, "msg", hwnd, msg, traceFormat(mp1) + ", " + traceFormat(mp2)});
}

std::string traceFormat() { return {}; }
std::string traceFormat(long v) { return std::to_string(v); }
std::string traceFormat(unsigned long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", v);
    return buf;
}
std::string traceFormat(int v) { return std::to_string(v); }
// Unsigned int shares the hex form of unsigned long, while unsigned short stays decimal like the
// signed types.
std::string traceFormat(unsigned int v) { return traceFormat(static_cast<unsigned long>(v)); }
std::string traceFormat(short v) { return std::to_string(v); }
std::string traceFormat(unsigned short v) { return std::to_string(v); }
std::string traceFormat(const char* s) {
    if (!s) return "null";
    // A name for which isPredefinedClass holds is printed as its pointer value in hex, not read as
    // characters.
    if (isPredefinedClass(s)) return traceFormat(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(s)));
    return std::string("\"") + s + "\"";
}
std::string traceFormat(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

}  // namespace pm
