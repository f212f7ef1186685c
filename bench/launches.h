#pragma once

// Launching programs in turns for their start-up figures: the time until
// a program's window is mapped and its resident memory a second later.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "bench/figures.h"
#include "bench/start_steps.h"

namespace plomvar::bench {

using Clock = std::chrono::steady_clock;

struct Launch {
    double ms;
    double residentMiB;
    Steps steps;  // those the program told, if any
};

// The time from `start` until now, and the resident memory a second later;
// the process is then ended with `signal`.
inline Launch Measure(pid_t pid, Clock::time_point start, int signal) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long kib = ResidentKiB(pid);
    kill(pid, signal);
    waitpid(pid, nullptr, 0);
    return {ms, static_cast<double>(kib) / 1024, {}};
}

template <std::size_t N>
struct Figures {
    std::array<std::vector<double>, N> ms, residentMiB;
    std::array<std::vector<Steps>, N> steps;
};

// Launches each of the programs once to warm the caches, then `launches`
// times each, taking turns, who goes first rotating: a change in the
// machine's load falls on all alike.
template <std::size_t N, typename LaunchOnce>
Figures<N> LaunchInTurns(const std::array<const char*, N>& programs,
                         int launches,
                         LaunchOnce launchOnce) {
    for (const char* program : programs) {
        launchOnce(program);
    }
    Figures<N> figures;
    for (int round = 0; round < launches; ++round) {
        for (std::size_t k = 0; k < N; ++k) {
            const std::size_t which = (static_cast<std::size_t>(round) + k) % N;
            const Launch launch = launchOnce(programs[which]);
            figures.ms[which].push_back(launch.ms);
            figures.residentMiB[which].push_back(launch.residentMiB);
            figures.steps[which].push_back(launch.steps);
        }
    }
    return figures;
}

}  // namespace plomvar::bench
