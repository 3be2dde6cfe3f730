// The resource compiler on a script: preprocessor, expressions and every
// statement.  A script may include the project's own headers.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rc_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto script = rcfuzz::resourcesDir() / "fuzz.rc";
    rcfuzz::compile(script, script, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
