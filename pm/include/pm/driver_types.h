// What the test driver hands out that the stand-in itself produces: the
// record of one PM call or message, and the identifiers of windows that
// the stand-in creates on its own.
#pragma once

#include <string>

namespace pm {

struct TraceEntry {
    enum class Kind { Call, Sent, Posted, Dispatched };
    Kind kind = Kind::Call;
    std::string name;       // function name, or message name/number
    unsigned long hwnd = 0; // window the call or message concerns, 0 if none
    unsigned long msg = 0;  // message number for message entries
    std::string args;       // printable arguments
};

// The text window of a message box (its buttons carry MBID_OK, MBID_CANCEL ...).
constexpr unsigned short kMessageBoxTextId = 0x0100;

}  // namespace pm
