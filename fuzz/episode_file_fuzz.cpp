// The episode data file reader: a file's bytes read line by line as the
// episode dialog does, then on to the end, as a file with more lines would be.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "episodes/episode_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (!stream) return 0;
    char line[EPISODE_LINE_LIMIT + 8];
    std::memset(line, 0x55, sizeof line);
    for (int i = 0; i < 4 * EPISODE_LINE_COUNT; ++i) {
        if (!ReadEpisodeLine(line, EPISODE_LINE_LIMIT, stream)) continue;
        // At most the count minus one characters and the terminator; nothing beyond.
        if (std::strlen(line) > EPISODE_LINE_LIMIT - 1) __builtin_trap();
        if (static_cast<unsigned char>(line[EPISODE_LINE_LIMIT]) != 0x55) __builtin_trap();
    }
    std::fclose(stream);
    return 0;
}
