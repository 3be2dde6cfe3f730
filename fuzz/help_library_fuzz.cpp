// Fuzz target for the help library reader and the help compiler: arbitrary
// bytes are refused or read without reading outside them, and whatever is
// accepted writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "help/library.h"
#include "help/library_format.h"
#include "helpc.h"

namespace {
// exact: the bytes came whole from the compiler's layout, so they write back
// the same; otherwise a library laid out another way (bodies in another
// order, gaps) only has to write back to one that reads the same.
void decodeAndCheck(std::span<const uint8_t> bytes, bool exact) {
    std::string error;
    if (auto lib = pm::help::decodeLibrary(bytes, error)) {
        const std::vector<uint8_t> again = pm::help::encodeLibrary(*lib);
        if (exact && again != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
        auto back = pm::help::decodeLibrary(again, error);
        if (!back || pm::help::encodeLibrary(*back) != again) std::abort();
        (void)lib->search("a");
        for (const pm::help::Panel& p : lib->panels) (void)p.plainText();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    decodeAndCheck(bytes, true);
    // The same bytes with the size and checksum made right, so that the
    // fuzzer reaches what lies behind them.
    if (size >= pm::help::format::kHeaderSize) {
        std::vector<uint8_t> sealed(bytes.begin(), bytes.end());
        const auto set32 = [&](size_t at, uint32_t v) {
            for (int i = 0; i < 4; ++i) sealed[at + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        set32(12, static_cast<uint32_t>(size));
        set32(16, pm::help::format::checksum(std::span<const uint8_t>(sealed).subspan(pm::help::format::kChecksumStart)));
        decodeAndCheck(sealed, false);
    }
    std::string error;
    // The same bytes as help source.
    const std::string text(reinterpret_cast<const char*>(data), size);
    auto r = telvane::helpc::compile("in.ipf", [&](const std::filesystem::path& p) -> std::optional<std::string> {
        if (p == "in.ipf") return text;
        return std::nullopt;
    });
    if (r.ok()) {
        auto back = pm::help::decodeLibrary(pm::help::encodeLibrary(r.library), error);
        if (!back) std::abort();
    }
    return 0;
}
