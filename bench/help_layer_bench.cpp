// The help layer on its own: reading the help library and laying out a page.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "help/library.h"
#include "help/library_lookup.h"
#include "help/panel_layout.h"
#include "pm/pm.h"

// The program's identity, so that the library is looked for where the
// program looks: the build tree's share/telvane, seen from build/bench.
const APPIDENTITY pmAppIdentity = {"telvane", "TELVANE_", "../share/telvane", "../lib/telvane/backends"};

namespace {

std::vector<uint8_t> libraryBytes() {
    auto path = pm::help::locateLibrary("KVL_VO11.HLP");
    std::vector<uint8_t> bytes;
    if (!path) return bytes;
    if (std::FILE* f = std::fopen(path->c_str(), "rb")) {
        uint8_t chunk[4096];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
        std::fclose(f);
    }
    return bytes;
}

}  // namespace

static void BM_HelpLibraryRead(benchmark::State& state) {
    const std::vector<uint8_t> bytes = libraryBytes();
    if (bytes.empty()) {
        state.SkipWithError("KVL_VO11.HLP not found");
        return;
    }
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(pm::help::decodeLibrary(bytes, error));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_HelpLibraryRead)->Unit(benchmark::kMicrosecond);

static void BM_HelpPageLayout(benchmark::State& state) {
    std::string error;
    auto lib = pm::help::decodeLibrary(libraryBytes(), error);
    const pm::help::Panel* panel = lib ? lib->find(256) : nullptr;
    if (!panel) {
        state.SkipWithError("no keys help page");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(pm::help::layoutPanel(*panel, 480));
}
BENCHMARK(BM_HelpPageLayout)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
