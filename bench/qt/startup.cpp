// Start-up of the calculator against a minimal Qt window: the time from
// launching the program until its window is mapped on the X server, and its
// resident memory a second later. Beside them a Qt window with no controls
// at all: the floor that no Qt program's start goes below here. They take
// turns, first on the D-Bus session alone, then with an accessibility bus on
// it as a screen reader's desktop has one (which the calculator serves from
// its start, the others only when a screen reader asks). "Mapped" is the X
// server's own account (bench/x_watch.h), not the program's. The steps of
// each start (form/start_steps.h) are shown beside it.

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "bench/figures.h"
#include "bench/launches.h"
#include "bench/start_steps.h"
#include "bench/x_watch.h"

extern char** environ;

using namespace plomvar::bench;

namespace {

constexpr int kLaunches = 12;  // each, after one that warms the caches
constexpr double kTargetTimeRatio = 0.9, kTargetExtraMiB = 1;

pid_t Spawn(const char* program, char* const argv[], const posix_spawn_file_actions_t* actions) {
    pid_t pid = 0;
    if (posix_spawnp(&pid, program, actions, nullptr, argv, environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", program);
        std::exit(1);
    }
    return pid;
}

Launch LaunchOnce(XWatch& watch, const char* program) {
    char* argv[] = {const_cast<char*>(program), nullptr};
    StepsPipe pipe;
    const auto launched = std::chrono::system_clock::now();
    const auto start = Clock::now();
    const pid_t pid = Spawn(program, argv, pipe.actions());
    pipe.CloseWriteEnd();
    if (!watch.WaitForMap(pid)) {
        std::fprintf(stderr, "lost the X connection waiting for %s\n", program);
        std::exit(1);
    }
    Launch launch = Measure(pid, start, SIGTERM);
    launch.steps = pipe.Read(launched);
    return launch;
}

void Compare(XWatch& watch, const char* setting) {
    const std::array<const char*, 3> programs = {
        PLOMVAR_PROGRAM, MINIMAL_WINDOW_PROGRAM, EMPTY_WINDOW_PROGRAM};
    const auto [ms, mib, steps] =
        LaunchInTurns(programs, kLaunches, [&](const char* p) { return LaunchOnce(watch, p); });
    std::printf("%s, median of %d launches each:\n", setting, kLaunches);
    std::printf("  %-16s %10s %10s %12s\n", "program", "time (ms)", "worst", "VmRSS (MiB)");
    const char* const names[] = {"plomvar", "minimal window", "empty window"};
    for (std::size_t i = 0; i < programs.size(); ++i) {
        std::printf("  %-16s %10.1f %10.1f %12.1f\n",
                    names[i],
                    Median(ms[i]),
                    Worst(ms[i]),
                    Median(mib[i]));
    }
    PrintAgainstTargets(ms, mib, {kTargetTimeRatio, kTargetExtraMiB});
    std::printf("  floor: the empty window takes %.2fx the minimal window's time\n",
                Median(ms[2]) / Median(ms[1]));
    PrintStepMedians("launch", names, steps, ms);
}

bool AccessibilityBusRuns() {
    char dbusSend[] = "dbus-send";
    char session[] = "--session", reply[] = "--print-reply", dest[] = "--dest=org.freedesktop.DBus";
    char path[] = "/org/freedesktop/DBus", method[] = "org.freedesktop.DBus.NameHasOwner";
    char name[] = "string:org.a11y.Bus";
    char* argv[] = {dbusSend, session, reply, dest, path, method, name, nullptr};
    int ends[2];
    if (pipe(ends) != 0) {
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    const pid_t pid = Spawn(dbusSend, argv, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string answer;
    char buffer[256];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
    }
    close(ends[0]);
    waitpid(pid, nullptr, 0);
    return answer.find("boolean true") != std::string::npos;
}

// The accessibility bus of a desktop on the session bus: its launcher, which
// starts the bus at once, until this ends.
class AccessibilityBus {
  public:
    AccessibilityBus() {
        char launcher[] = "/usr/libexec/at-spi-bus-launcher", now[] = "--launch-immediately";
        char* argv[] = {launcher, now, nullptr};
        pid_ = Spawn(launcher, argv, nullptr);
        for (int tries = 0; !AccessibilityBusRuns(); ++tries) {
            if (tries == 100) {
                std::fprintf(stderr, "the accessibility bus did not come up\n");
                std::exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~AccessibilityBus() {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    AccessibilityBus(const AccessibilityBus&) = delete;
    AccessibilityBus& operator=(const AccessibilityBus&) = delete;

  private:
    pid_t pid_ = 0;
};

}  // namespace

int main() {
    // Both programs must reach the same X server as the watcher; the
    // calculator tells the steps of its start.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv(plomvar::kStartStepsVariable, "1", 1);
    XWatch watch;
    Compare(watch, "Start-up, launch to MapNotify, and VmRSS 1 s later, no accessibility bus");
    std::printf("\n");
    const AccessibilityBus bus;
    Compare(watch, "The same on a live accessibility bus");
    return 0;
}
