// Fuzz target for the help library reader and the help compiler: arbitrary
// bytes are refused or read without reading outside them, and whatever is
// accepted writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "help/library.h"
#include "helpc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    std::string error;
    if (auto lib = pm::help::decodeLibrary(bytes, error)) {
        if (pm::help::encodeLibrary(*lib) != std::vector<uint8_t>(bytes.begin(), bytes.end())) std::abort();
        (void)lib->search("a");
    }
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
