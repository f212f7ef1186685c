// The Windows program under Wine against a minimal Win32 window with one
// label and 17 buttons: each program file's size, the time from starting
// `wine PROGRAM.exe` until its window is mapped on the X server, and the wine
// process's resident memory (VmRSS, its working set as Linux counts it) a
// second later. The two programs take turns, in a Wine session that is
// already running, so neither pays for starting it. The minimal window has
// the program's manifest and static run time (bench/win32), so that the
// ratio measures what the program adds; the steps of each start
// (form/start_steps.h), which both tell, are shown beside it.
//   wine_startup PLOMVAR.exe MINIMAL.exe   (WINEPREFIX names the prefix)

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/launches.h"
#include "bench/start_steps.h"
#include "bench/x_watch.h"

extern char** environ;

using namespace plomvar::bench;

namespace {

constexpr int kLaunches = 10;  // each, after one that warms the caches
constexpr double kTargetTimeRatio = 1.1, kTargetExtraMiB = 2;

Launch LaunchOnce(XWatch& watch, const char* program) {
    char wine[] = "wine";
    char* argv[] = {wine, const_cast<char*>(program), nullptr};
    for (int attempt = 1;; ++attempt) {
        pid_t pid = 0;
        StepsPipe pipe;
        const auto launched = std::chrono::system_clock::now();
        const auto start = Clock::now();
        if (posix_spawnp(&pid, "wine", pipe.actions(), nullptr, argv, environ) != 0) {
            std::fprintf(stderr, "cannot start wine %s\n", program);
            std::exit(1);
        }
        pipe.CloseWriteEnd();
        const auto running = [pid] { return waitpid(pid, nullptr, WNOHANG) == 0; };
        if (watch.WaitForMap(pid, running)) {
            // No WM_CLOSE: Wine would wait for a window manager.
            Launch launch = Measure(pid, start, SIGKILL);
            launch.steps = pipe.Read(launched);
            return launch;
        }
        // Wine may end a first start in a session without a window (while
        // it brings the prefix up to date, say): try again, a few times.
        std::fprintf(stderr, "wine %s ended without a window (try %d)\n", program, attempt);
        if (attempt == 3) {
            std::exit(1);
        }
    }
}

double KiB(const char* file) {
    struct stat status = {};
    return stat(file, &status) == 0 ? static_cast<double>(status.st_size) / 1024 : -1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s PLOMVAR.exe MINIMAL.exe\n", argv[0]);
        return 2;
    }
    setenv(plomvar::kStartStepsVariable, "1", 1);
    XWatch watch;
    const std::array<const char*, 2> programs = {argv[1], argv[2]};
    const auto [ms, mib, steps] =
        LaunchInTurns(programs, kLaunches, [&](const char* p) { return LaunchOnce(watch, p); });
    std::printf(
        "Under Wine: file size; start-up, `wine` started to MapNotify, and VmRSS 1 s later,\n"
        "median of %d launches each:\n",
        kLaunches);
    std::printf("  %-16s %10s %10s %10s %12s\n",
                "program",
                "size (KiB)",
                "time (ms)",
                "worst",
                "VmRSS (MiB)");
    const char* const names[] = {"plomvar.exe", "minimal window"};
    for (int i = 0; i < 2; ++i) {
        std::printf("  %-16s %10.0f %10.1f %10.1f %12.1f\n",
                    names[i],
                    KiB(programs[i]),
                    Median(ms[i]),
                    Worst(ms[i]),
                    Median(mib[i]));
    }
    PrintAgainstTargets(ms, mib, {kTargetTimeRatio, kTargetExtraMiB});
    std::printf("  size ratio: %.1fx\n", KiB(programs[0]) / KiB(programs[1]));
    PrintStepMedians("`wine` started", names, steps, ms);
    return 0;
}
