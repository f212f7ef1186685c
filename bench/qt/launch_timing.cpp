// The launch against the clock in the real window: how long the flight takes
// from the "ICBM" click to the blast, and how regularly the blast beats.

#include <QElapsedTimer>
#include <cstdio>

#include "window_bench.h"

using namespace plomvar::bench;

namespace {

constexpr int kFlights = 10;
constexpr int kBeatIntervals = 120;
constexpr double kFlightTargetMs = 400, kBeatTargetMs = 50, kTolerance = 0.02;

double ToMs(qint64 ns) { return static_cast<double>(ns) / 1e6; }

// Milliseconds from the click to the tick that starts the blast. The form's own
// handler is connected first, so Timer2 is already running when this one runs.
double FlightMs(plomvar::Form1& form) {
    QTimer* flight = Timer(form, "Timer1");
    QTimer* blast = Timer(form, "Timer2");
    QEventLoop loop;
    QElapsedTimer clock;
    qint64 ns = -1;
    auto connection = QObject::connect(flight, &QTimer::timeout, &loop, [&] {
        if (blast->isActive() && ns < 0) {
            ns = clock.nsecsElapsed();
            loop.quit();
        }
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    clock.start();
    Key(form, "Command17")->click();
    loop.exec();
    QObject::disconnect(connection);
    if (ns < 0) {
        std::fprintf(stderr, "the blast did not start within 5 s\n");
        std::exit(1);
    }
    return ToMs(ns);
}

// Milliseconds between consecutive beats, A to B and B to A alike.
std::vector<double> BeatIntervals(plomvar::Form1& form, int count) {
    std::vector<qint64> beats;
    QEventLoop loop;
    QElapsedTimer clock;
    clock.start();
    for (const char* name : {"Timer2", "Timer3"}) {
        QObject::connect(Timer(form, name), &QTimer::timeout, &loop, [&] {
            beats.push_back(clock.nsecsElapsed());
            if (static_cast<int>(beats.size()) > count) {
                loop.quit();
            }
        });
    }
    QTimer::singleShot(count * 200, &loop, &QEventLoop::quit);
    loop.exec();
    std::vector<double> intervals;
    for (std::size_t i = 1; i < beats.size(); ++i) {
        intervals.push_back(ToMs(beats[i] - beats[i - 1]));
    }
    return intervals;
}

bool Near(double value, double target) { return std::abs(value - target) <= target * kTolerance; }

}  // namespace

int main(int argc, char* argv[]) {
    UseX11();
    QApplication app(argc, argv);
    std::vector<double> flights;
    std::vector<double> intervals;
    for (int i = 0; i < kFlights; ++i) {
        auto form = ShownForm();
        RunEventLoop(100);
        flights.push_back(FlightMs(*form));
        if (i == kFlights - 1) {
            intervals = BeatIntervals(*form, kBeatIntervals);
        }
        Dispose(form);
    }
    const double flight = Median(flights), beat = Median(intervals);
    std::printf("Launch timing in the window:\n");
    std::printf(
        "  flight, click to blast, %d flights: median %.1f ms, min %.1f, worst %.1f"
        " (target %.0f ms, median within 2%%: %s)\n",
        kFlights,
        flight,
        *std::min_element(flights.begin(), flights.end()),
        Worst(flights),
        kFlightTargetMs,
        Verdict(Near(flight, kFlightTargetMs)));
    std::printf(
        "  blast beat period, %zu beats: median %.2f ms, worst %.2f"
        " (target %.0f ms, median within 2%%: %s)\n",
        intervals.size(),
        beat,
        Worst(intervals),
        kBeatTargetMs,
        Verdict(intervals.size() >= 100 && Near(beat, kBeatTargetMs)));
    return 0;
}
