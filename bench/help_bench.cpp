// F1 in the main window until the help window has painted its page, on the
// headless desktop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/telvane.h"
#include "pm/driver.h"

using pm::testing::Driver;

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
