// Runs a step in a child process under a time and memory bound, so that a
// step that hangs or takes memory without end fails the test instead of
// stalling the run or the machine.  A watchdog, not a timing: the bounds
// are far above what the step should need.
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace bounded {

struct Outcome {
    bool finished = false;  // ended by itself within the time bound
    int exitCode = -1;      // the step's result when it finished
    long peakKb = 0;        // the child's peak resident size
    long startKb = 0;       // the resident size it started with (the parent's)
    std::string describe() const {
        return std::string(finished ? "finished" : "killed at the time bound") + ", exit " +
               std::to_string(exitCode) + ", peak " + std::to_string(peakKb / 1024) + " MB (from " +
               std::to_string(startKb / 1024) + " MB)";
    }
};

inline long residentKb() {
    long kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1) break;
        std::fclose(f);
    }
    return kb;
}

// The child runs `step` and exits with its result (0-255).
inline Outcome run(const std::function<int()>& step, std::chrono::seconds timeBound) {
    Outcome o;
    o.startKb = residentKb();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) _exit(step());
    const auto deadline = std::chrono::steady_clock::now() + timeBound;
    int status = 0;
    struct rusage usage {};
    for (;;) {
        const pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid) {
            o.finished = WIFEXITED(status);
            o.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.peakKb = usage.ru_maxrss;
    return o;
}

}  // namespace bounded
