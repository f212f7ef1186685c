// Start-up of the calculator against a minimal Qt window: the time from
// launching the program until its window is mapped on the X server, and its
// resident memory a second later. The two programs take turns.
//
// "Mapped" is the X server's MapNotify for a top-level window whose
// _NET_WM_PID is the launched process: watched on the root window, so it is
// the server's own account, not the program's. A reparenting window manager
// maps its frame around the window last, so a mapped frame holding the
// window counts too.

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

extern char** environ;

using namespace plomvar::bench;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kLaunches = 12;  // each, after one that warms the caches
constexpr double kTargetTimeRatio = 1.1, kTargetExtraMiB = 3;

class XWatch {
  public:
    XWatch() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_) != 0) {
            std::fprintf(stderr, "cannot connect to the X display\n");
            std::exit(1);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        const char name[] = "_NET_WM_PID";
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr);
        pidAtom_ = atom->atom;
        std::free(atom);
        xcb_flush(connection_);
    }
    ~XWatch() { xcb_disconnect(connection_); }

    // Blocks until a top-level window of process `pid` is mapped.
    bool WaitForMap(pid_t pid) {
        while (xcb_generic_event_t* event = xcb_wait_for_event(connection_)) {
            bool found = false;
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                found = map->override_redirect == 0 && Holds(map->window, pid);
            }
            std::free(event);
            if (found) {
                return true;
            }
        }
        return false;  // the connection broke
    }

  private:
    bool Holds(xcb_window_t window, pid_t pid) {
        if (PidOf(window) == pid) {
            return true;
        }
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        bool held = false;
        if (tree != nullptr) {
            const xcb_window_t* children = xcb_query_tree_children(tree);
            for (int i = 0; i < xcb_query_tree_children_length(tree) && !held; ++i) {
                held = PidOf(children[i]) == pid;
            }
        }
        std::free(tree);
        return held;
    }

    std::optional<pid_t> PidOf(xcb_window_t window) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, window, pidAtom_, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        std::optional<pid_t> pid;
        if (reply != nullptr && xcb_get_property_value_length(reply) == 4) {
            pid = static_cast<pid_t>(*static_cast<uint32_t*>(xcb_get_property_value(reply)));
        }
        std::free(reply);
        return pid;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    xcb_atom_t pidAtom_ = XCB_ATOM_NONE;
};

struct Launch {
    double ms;
    double residentMiB;
};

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
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long kib = ResidentKiB(pid);
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return {ms, static_cast<double>(kib) / 1024};
}

}  // namespace

int main() {
    // Both programs must reach the same X server as the watcher.
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    XWatch watch;
    const char* const programs[] = {PLOMVAR_PROGRAM, MINIMAL_WINDOW_PROGRAM};
    for (const char* program : programs) {
        LaunchOnce(watch, program);  // warms the page cache and the font cache
    }
    std::vector<double> ms[2], mib[2];
    for (int round = 0; round < kLaunches; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int which = (round + k) % 2;  // who goes first alternates
            const Launch launch = LaunchOnce(watch, programs[which]);
            ms[which].push_back(launch.ms);
            mib[which].push_back(launch.residentMiB);
        }
    }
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
