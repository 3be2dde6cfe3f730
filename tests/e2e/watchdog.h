// Ends the test process with a message when a step does not finish within
// its deadline, so that a hang shows as a failure instead of a stalled run.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace e2e {

class Watchdog {
public:
    Watchdog(std::chrono::seconds deadline, std::string what)
        : what_(std::move(what)), thread_([this, deadline] {
              std::unique_lock lock(mutex_);
              if (!done_.wait_for(lock, deadline, [this] { return finished_; })) {
                  std::fprintf(stderr, "watchdog: %s did not finish within %lld s\n", what_.c_str(),
                               static_cast<long long>(deadline.count()));
                  std::fflush(stderr);
                  std::_Exit(3);
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::string what_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

}  // namespace e2e
