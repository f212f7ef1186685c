// Start-up of the calculator against a minimal Qt window: the time from
// launching the program until its window is mapped on the X server, and its
// resident memory a second later. The two programs take turns. "Mapped" is
// the X server's own account (bench/x_watch.h), not the program's.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/launches.h"
#include "bench/x_watch.h"

extern char** environ;

using namespace plomvar::bench;

namespace {

constexpr int kLaunches = 12;  // each, after one that warms the caches
constexpr double kTargetTimeRatio = 1.1, kTargetExtraMiB = 3;

Launch LaunchOnce(XWatch& watch, const char* program) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    pid_t pid = 0;
    const auto start = Clock::now();
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    if (!watch.WaitForMap(pid)) {
        std::fprintf(stderr, "lost the X connection waiting for %s\n", program);
        std::exit(1);
    }
    return Measure(pid, start, SIGTERM);
}

}  // namespace

int main() {
    // Both programs must reach the same X server as the watcher.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    XWatch watch;
    const auto [ms, mib] = LaunchInTurns({PLOMVAR_PROGRAM, MINIMAL_WINDOW_PROGRAM},
                                         kLaunches,
                                         [&](const char* p) { return LaunchOnce(watch, p); });
    const double timeRatio = Median(ms[0]) / Median(ms[1]);
    const double extraMiB = Median(mib[0]) - Median(mib[1]);
    std::printf("Start-up, launch to MapNotify, and VmRSS 1 s later, median of %d launches each:\n",
                kLaunches);
    std::printf("  %-16s %10s %10s %12s\n", "program", "time (ms)", "worst", "VmRSS (MiB)");
    const char* const names[] = {"plomvar", "minimal window"};
    for (int i = 0; i < 2; ++i) {
        std::printf("  %-16s %10.1f %10.1f %12.1f\n",
                    names[i],
                    Median(ms[i]),
                    Worst(ms[i]),
                    Median(mib[i]));
    }
    std::printf("  time ratio: %.2fx (target at most %.1fx: %s)\n",
                timeRatio,
                kTargetTimeRatio,
                Verdict(timeRatio <= kTargetTimeRatio));
    std::printf("  extra memory: %+.1f MiB (target at most %.0f MiB: %s)\n",
                extraMiB,
                kTargetExtraMiB,
                Verdict(extraMiB <= kTargetExtraMiB));
    return 0;
}
