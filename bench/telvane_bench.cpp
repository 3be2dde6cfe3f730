// Benchmarks of the program on the headless desktop.
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/globals.h"
#include "app/telvane.h"
#include "pm/driver.h"

using pm::testing::Driver;

// From starting the main routine to the first complete paint of the main
// frame (the program is idle only once every window has painted).
static void BM_StartupToFirstPaint(benchmark::State& state) {
    for (auto _ : state) {
        Driver d;
        auto t0 = std::chrono::steady_clock::now();
        d.start(TelvaneMain);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        d.closeRequest();
        d.join();
    }
}
BENCHMARK(BM_StartupToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond);

// One message posted to the client window, fetched and dispatched to its procedure.
static void BM_PostedMessageRoundTrip(benchmark::State& state) {
    Driver d;
    d.start(TelvaneMain);
    HWND client = d.child(d.findWindow(FRAME_TITLE), FID_CLIENT);
    d.run([&] {
        QMSG q;
        for (auto _ : state) {
            WinPostMsg(client, WM_USER, 0, 0);
            WinGetMsg(anchorBlock, &q, 0, 0, 0);
            WinDispatchMsg(anchorBlock, &q);
        }
    });
    d.closeRequest();
    d.join();
}
BENCHMARK(BM_PostedMessageRoundTrip);

// One message sent directly to the client window procedure.
static void BM_SentMessage(benchmark::State& state) {
    Driver d;
    d.start(TelvaneMain);
    HWND client = d.child(d.findWindow(FRAME_TITLE), FID_CLIENT);
    d.run([&] {
        for (auto _ : state) benchmark::DoNotOptimize(WinSendMsg(client, WM_USER, 0, 0));
    });
    d.closeRequest();
    d.join();
}
BENCHMARK(BM_SentMessage);

// Repainting the whole main frame: title bar, action bar with the toolbar,
// client; with host windows (as on X11) the repaint is compared with the
// pixels it replaces.
static void BM_FullFrameRepaint(benchmark::State& state) {
    Driver d;
    if (state.range(0)) d.hostWindows();
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    d.run([&] {
        for (auto _ : state) {
            WinInvalidateRect(frame, nullptr, TRUE);
            WinUpdateWindow(frame);
        }
    });
    d.closeRequest();
    d.join();
}
BENCHMARK(BM_FullFrameRepaint)->ArgName("hostWindows")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same repaint, each followed by the round of the message loop that
// presents it (nothing changes, so nothing goes out), with host windows;
// with 1 the host draws fills and text itself (an X server on another
// machine), so every fill and line of text painted is also written down.
static void BM_FullFrameRepaintRound(benchmark::State& state) {
    Driver d;
    d.hostWindows(state.range(0) != 0);
    d.start(TelvaneMain);
    HWND frame = d.findWindow(FRAME_TITLE);
    for (auto _ : state) {
        d.run([&] {
            WinInvalidateRect(frame, nullptr, TRUE);
            WinUpdateWindow(frame);
        });
        d.waitIdle();
    }
    d.closeRequest();
    d.join();
}
BENCHMARK(BM_FullFrameRepaintRound)->ArgName("drawnByHost")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
