// The resource compiler on an episode title list: the real resource script,
// with the catalogue file it names replaced by the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "rc_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rcfuzz::compile(rcfuzz::resourcesDir() / "telvane.rc", rcfuzz::resourcesDir() / "episodes.txt",
                    std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
