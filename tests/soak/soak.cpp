// Soak: drives the real program on the headless desktop with seeded random
// input (keys, mnemonics, accelerators, mouse anywhere, clock advances),
// restarting it whenever it quits.  Reports events, runs, window count and
// heap at the start, middle and end, and fails on a hang (watchdog), on
// windows left over once every menu and dialog is closed, or on heap growth
// beyond a bound.
//
//   telvane_soak [--seed N] [--events N] [--heap-bound-mb N] [--data DIR]
#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>

#include "app/telvane.h"
#include "episodes/episode_dialog.h"
#include "mainwnd/cursor.h"
#include "pm/driver.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#endif
#ifdef SOAK_UNDER_ASAN
#include <sanitizer/allocator_interface.h>
#endif

namespace {

using pm::testing::Driver;

size_t heapInUse() {
#ifdef SOAK_UNDER_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

// Ends the process when no event has finished for `limit`.
class ProgressWatchdog {
public:
    explicit ProgressWatchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              auto last = progress_.load();
              auto since = std::chrono::steady_clock::now();
              while (!stop_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(200));
                  const auto now = progress_.load();
                  if (now != last) {
                      last = now;
                      since = std::chrono::steady_clock::now();
                  } else if (std::chrono::steady_clock::now() - since > limit) {
                      std::fprintf(stderr, "soak: hang: event %llu (%s) did not finish within %lld s\n",
                                   static_cast<unsigned long long>(now), what_.load(),
                                   static_cast<long long>(limit.count()));
                      std::fflush(stderr);
                      std::_Exit(3);
                  }
              }
          }) {}
    ~ProgressWatchdog() {
        stop_ = true;
        thread_.join();
    }
    void starting(const char* what) { what_ = what; }
    void done() { ++progress_; }

private:
    std::atomic<uint64_t> progress_{0};
    std::atomic<const char*> what_{"start"};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct Options {
    uint64_t seed = 1;
    uint64_t events = 20000;
    size_t heapBoundMb = 16;
    std::filesystem::path data = TELVANE_SOURCE_DIR;
};

Options parse(int argc, char** argv) {
    Options o;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char* value = argv[i + 1];
        if (name == "--seed") o.seed = std::strtoull(value, nullptr, 10);
        else if (name == "--events") o.events = std::strtoull(value, nullptr, 10);
        else if (name == "--heap-bound-mb") o.heapBoundMb = std::strtoull(value, nullptr, 10);
        else if (name == "--data") o.data = value;
        else {
            std::fprintf(stderr, "soak: unknown option %s\n", name.c_str());
            std::exit(2);
        }
    }
    return o;
}

class Soak {
public:
    explicit Soak(const Options& o) : rng_(o.seed) {}

    void start() {
        driver_ = std::make_unique<Driver>(1024, 768);
        // A fresh process would start with these; no PM thread runs yet.
        currentEpisodeCommand = 1001;
        selectedEpisodeNumber = 0;
        driver_->start(TelvaneMain);
        ++runs_;
    }

    // One random input; restarts the program when it has ended.
    const char* step() {
        const char* what = event();
        if (driver_->finished()) {
            const int rc = driver_->join();
            if (rc != 0) {
                std::fprintf(stderr, "soak: the program ended with %d\n", rc);
                std::exit(1);
            }
            driver_.reset();
            start();
        }
        return what;
    }

    // Closes every menu, box and dialog: Esc, then Enter where Esc is not enough.
    void settle() {
        for (int i = 0; i < 40 && driver_->topLevelWindows().size() > 1; ++i)
            driver_->key(i < 20 ? VK_ESC : VK_ENTER);
        if (driver_->finished()) {
            driver_->join();
            driver_.reset();
            start();
        }
    }

    // The context menu is loaded on first use and kept for every later
    // request: the idle baseline counts it.
    void warmUp() {
        const HWND client = driver_->child(driver_->findWindow(FRAME_TITLE), FID_CLIENT);
        const RECTL r = driver_->screenRect(client);
        driver_->click((r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2, 2);
        driver_->key(VK_ESC);
    }

    size_t windows() const { return driver_->windowCount(); }
    int runs() const { return runs_; }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    const char* event() {
        Driver& d = *driver_;
        const LONG x = pick(1024), y = pick(768);
        switch (pick(16)) {
        case 0: {
            // F9 and the close request end the program: kept rare so that runs last.
            USHORT vk = static_cast<USHORT>(VK_F1 + pick(10));
            if (vk == VK_F9 && pick(8) != 0) vk = VK_F10;
            d.key(vk);
            return "function key";
        }
        case 1: d.key(VK_ALT); return "Alt";
        case 2: d.key(VK_ESC); return "Esc";
        case 3: d.key(pick(2) ? VK_ENTER : VK_NEWLINE); return "Enter";
        case 4: {
            static const USHORT arrows[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_TAB, VK_SPACE};
            d.key(arrows[pick(6)]);
            return "arrow";
        }
        case 5: d.chr("lrudLRUD"[pick(8)], KC_CTRL); return "Ctrl+L/R/U/D";
        case 6: d.key(VK_F10, KC_SHIFT); return "Shift+F10";
        case 7: d.chr("abcdefghijklmnopqrstuvwxyz0123456789"[pick(36)]); return "mnemonic";
        case 8: d.chr("eEhHxX1234567"[pick(13)], KC_ALT); return "Alt+mnemonic";
        case 9:
        case 10: d.mouseMove(x, y); return "mouse move";
        case 11: d.click(x, y); return "click";
        case 12: d.click(x, y, 2); return "right click";
        case 13: d.doubleClick(x, y, 1 + pick(2)); return "double click";
        case 14: d.advance(static_cast<uint64_t>(pick(3000))); return "clock";
        default:
            if (pick(200) == 0) {
                d.closeRequest();
                return "close request";
            }
            d.mouseMove(x, y);
            d.advance(static_cast<uint64_t>(pick(1500)));
            return "move and rest";
        }
    }

    std::mt19937_64 rng_;
    std::unique_ptr<Driver> driver_;
    int runs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const Options o = parse(argc, argv);
    std::filesystem::current_path(o.data);
    ProgressWatchdog watchdog(std::chrono::seconds(60));

    Soak soak(o);
    soak.start();
    soak.warmUp();
    const size_t baseline = soak.windows();
    const size_t heapStart = heapInUse();
    auto report = [&](const char* when, uint64_t events) {
        std::printf("soak: %-6s events %8llu  runs %4d  windows %3zu  heap %8.2f MB\n", when,
                    static_cast<unsigned long long>(events), soak.runs(), soak.windows(),
                    static_cast<double>(heapInUse()) / (1024 * 1024));
        std::fflush(stdout);
    };
    std::printf("soak: seed %llu, %llu events\n", static_cast<unsigned long long>(o.seed),
                static_cast<unsigned long long>(o.events));
    report("start", 0);
    for (uint64_t i = 1; i <= o.events; ++i) {
        watchdog.starting("event");
        watchdog.starting(soak.step());
        watchdog.done();
        if (i == o.events / 2) report("middle", i);
    }
    watchdog.starting("closing menus and dialogs");
    soak.settle();
    soak.warmUp();  // in case the last event started a new run
    watchdog.done();
    const size_t heapEnd = heapInUse();
    report("end", o.events);

    int failures = 0;
    if (soak.windows() != baseline) {
        std::fprintf(stderr, "soak: %zu windows once idle, the baseline is %zu\n", soak.windows(), baseline);
        ++failures;
    }
    const size_t bound = o.heapBoundMb * 1024 * 1024;
    if (heapEnd > heapStart + bound) {
        std::fprintf(stderr, "soak: heap grew by %.2f MB, more than the bound of %zu MB\n",
                     static_cast<double>(heapEnd - heapStart) / (1024 * 1024), o.heapBoundMb);
        ++failures;
    }
    return failures ? 1 : 0;
}
