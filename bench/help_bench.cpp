// Online help: reading the help library, laying out a page, and F1 until
// the help window has painted its page.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>

#include "app/telvane.h"
#include "help/library.h"
#include "help/panel_layout.h"
#include "pm/driver.h"

using pm::testing::Driver;

namespace {

std::vector<uint8_t> libraryBytes() {
    auto path = pm::help::locateLibrary("KVL_VO11.HLP");
    if (!path) return {};
    std::ifstream in(*path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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

// F1 in the main window until the help window shows its first page, headless.
static void BM_HelpF1ToPage(benchmark::State& state) {
    Driver d;
    d.start(TelvaneMain);
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        d.key(VK_F1);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        d.key(VK_F3);
    }
    d.closeRequest();
    d.join();
}
BENCHMARK(BM_HelpF1ToPage)->UseManualTime()->Unit(benchmark::kMillisecond);
