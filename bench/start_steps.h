#pragma once

// The steps of a launched program's start (form/start_steps.h), gathered from
// its standard error through a pipe: each step's time from the launch.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "bench/figures.h"
#include "form/start_steps.h"

namespace plomvar::bench {

// A step's name and its time from the launch, in ms.
using Steps = std::vector<std::pair<std::string, double>>;

// The pipe that a launched program's standard error goes to. Read without
// waiting for its end: a Wine program's helpers may hold it open.
class StepsPipe {
  public:
    StepsPipe() {
        if (pipe2(ends_, O_CLOEXEC) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        posix_spawn_file_actions_init(&actions_);
        posix_spawn_file_actions_adddup2(&actions_, ends_[1], STDERR_FILENO);
        fcntl(ends_[0], F_SETFL, O_NONBLOCK);
    }
    ~StepsPipe() {
        posix_spawn_file_actions_destroy(&actions_);
        close(ends_[0]);
        CloseWriteEnd();
    }
    StepsPipe(const StepsPipe&) = delete;
    StepsPipe& operator=(const StepsPipe&) = delete;

    const posix_spawn_file_actions_t* actions() const { return &actions_; }

    // After the spawn: only the child writes.
    void CloseWriteEnd() {
        if (ends_[1] >= 0) {
            close(ends_[1]);
            ends_[1] = -1;
        }
    }

    // The steps written so far, timed from `launched` (the system clock at
    // the launch); other lines go on to this program's standard error.
    Steps Read(std::chrono::system_clock::time_point launched) {
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(ends_[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(n));
        }
        const long long launchedUs =
            std::chrono::duration_cast<std::chrono::microseconds>(launched.time_since_epoch())
                .count();
        Steps steps;
        const std::string_view prefix = kStartStepPrefix;
        for (std::size_t begin = 0, end; begin < text.size(); begin = end + 1) {
            end = text.find('\n', begin);
            end = end == std::string::npos ? text.size() : end;
            const std::string line = text.substr(begin, end - begin);
            char name[64] = {};
            long long us = 0;
            if (line.rfind(prefix, 0) == 0 &&
                std::sscanf(line.c_str() + prefix.size(), "%63s %lld", name, &us) == 2) {
                steps.emplace_back(name, static_cast<double>(us - launchedUs) / 1000);
            } else if (!line.empty()) {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
        }
        return steps;
    }

  private:
    int ends_[2] = {-1, -1};
    posix_spawn_file_actions_t actions_{};
};

// Each step's median time over the launches, in the order of the first
// launch's steps, and the window's mapping last: "main 4.1, shown 20.3, mapped 22.0".
inline std::string StepMedians(const std::vector<Steps>& launches, double mappedMs) {
    std::map<std::string, std::vector<double>> times;
    for (const Steps& steps : launches) {
        for (const auto& [name, ms] : steps) {
            times[name].push_back(ms);
        }
    }
    std::string text;
    char figure[96];
    if (!launches.empty()) {
        for (const auto& [name, ms] : launches.front()) {
            std::snprintf(figure, sizeof figure, "%s %.1f, ", name.c_str(), Median(times[name]));
            text += figure;
        }
    }
    std::snprintf(figure, sizeof figure, "mapped %.1f", mappedMs);
    return text + figure;
}

// What the first program adds over the second, beside the targets: its
// median time as a ratio of the other's, and its extra memory.
struct StartTargets {
    double timeRatio;
    double extraMiB;
};

template <typename Figures>
void PrintAgainstTargets(const Figures& ms, const Figures& mib, StartTargets targets) {
    const double timeRatio = Median(ms[0]) / Median(ms[1]);
    const double extraMiB = Median(mib[0]) - Median(mib[1]);
    std::printf("  time ratio: %.2fx (target at most %.1fx: %s)\n",
                timeRatio,
                targets.timeRatio,
                Verdict(timeRatio <= targets.timeRatio));
    std::printf("  extra memory: %+.1f MiB (target at most %.0f MiB: %s)\n",
                extraMiB,
                targets.extraMiB,
                Verdict(extraMiB <= targets.extraMiB));
}

// Where each program's start went, as StepMedians, counted from `from`.
template <typename Figures, typename StepLists, std::size_t N>
void PrintStepMedians(const char* from,
                      const char* const (&names)[N],
                      const StepLists& steps,
                      const Figures& ms) {
    std::printf("  steps, ms from %s (medians):\n", from);
    for (std::size_t i = 0; i < N; ++i) {
        std::printf("    %-14s %s\n", names[i], StepMedians(steps[i], Median(ms[i])).c_str());
    }
}

}  // namespace plomvar::bench
