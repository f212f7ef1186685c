// CPU time per second of a flight that never ends, in the real window, with a
// display of 100,000 characters against one of 100. The label only ever holds
// the visible tail, so the two should cost about the same.

#include <cstdio>

#include "window_bench.h"

using namespace plomvar::bench;

namespace {

constexpr std::size_t kShort = 100, kLong = 100'000;
constexpr int kRounds = 4;
constexpr int kSettleMs = 500, kMeasureMs = 3000;
constexpr double kTargetRatio = 1.5;

// CPU milliseconds per second of wall time while the flight runs.
double FlightCpuPerSecond(std::size_t length) {
    auto form = EndlessFlight(length);
    RunEventLoop(kSettleMs);
    const std::size_t before = form->state().Display.size();
    QElapsedTimer wall;
    const double cpu = CpuSeconds();
    wall.start();
    RunEventLoop(kMeasureMs);
    const double used = CpuSeconds() - cpu;
    const double seconds = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const std::size_t ticks = form->state().Display.size() - before;
    if (!Timer(*form, "Timer1")->isActive() || ticks == 0) {
        std::fprintf(stderr, "the flight stopped on a display of %zu characters\n", length);
        std::exit(1);
    }
    Dispose(form);
    return used * 1000 / seconds;
}

}  // namespace

int main(int argc, char* argv[]) {
    UseX11();
    QApplication app(argc, argv);
    std::vector<double> shortRuns, longRuns;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate which goes first, so a drift in the machine's load falls on both.
        if (round % 2 == 0) {
            shortRuns.push_back(FlightCpuPerSecond(kShort));
            longRuns.push_back(FlightCpuPerSecond(kLong));
        } else {
            longRuns.push_back(FlightCpuPerSecond(kLong));
            shortRuns.push_back(FlightCpuPerSecond(kShort));
        }
    }
    const double shortMs = Median(shortRuns), longMs = Median(longRuns);
    const double ratio = longMs / shortMs;
    std::printf("Endless flight, CPU (user+sys) per second, median of %d rounds of %d s:\n",
                kRounds,
                kMeasureMs / 1000);
    std::printf("  display of %6zu characters: %6.2f ms/s\n", kShort, shortMs);
    std::printf("  display of %6zu characters: %6.2f ms/s\n", kLong, longMs);
    std::printf("  ratio long/short: %.2fx (target at most %.1fx: %s)\n",
                ratio,
                kTargetRatio,
                Verdict(ratio <= kTargetRatio));
    return 0;
}
