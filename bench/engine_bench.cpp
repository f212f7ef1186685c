// What a key press and a flight tick cost on short and on very long displays.
// The display can grow without bound (a flight that cannot end adds a
// character every 40 ms, digits can be typed for ever), so each of these must
// cost about the same at 100,000 characters as at 10. After Google
// Benchmark's own table a summary puts each one's times side by side with the
// ratio between the longest and the shortest display.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "bench/figures.h"
#include "engine/number_text.h"
#include "launch/handler_table.h"

namespace plomvar::bench {
namespace {

using Step = void (*)(FormState&);

// The displays below are all reached by keys and ticks, as a user would reach
// them: `script` once (key captions, and "tick" for a flight tick), then
// `grow` until the display has `length` characters.
FormState Reached(std::string_view script, Step grow, std::size_t length) {
    FormState s;
    Form_Load(s);
    std::istringstream words{std::string(script)};
    for (std::string word; words >> word;) {
        if (word == "tick") {
            Timer1_Timer(s);
        } else {
            kKeyHandlers[FindKey(word).value()].click(s);
        }
    }
    while (s.Display.size() < length) {
        grow(s);
    }
    return s;
}

void TypeNextDigit(FormState& s) {
    static constexpr char32_t kDigits[] = U"1234567890";
    PressDigit(s, kDigits[s.Display.size() % 10]);
}
void TypeThree(FormState& s) { PressDigit(s, U'3'); }

// Digits typed one after another; beyond a double from 309 digits on.
FormState DigitString(std::size_t length) { return Reached("", TypeNextDigit, length); }

// "7 + ICBM, a tick, 1 2 =" shows 19 while the flight timer still runs, which
// then pushes the number left for ever: a flight that cannot end, nothing
// pending, a display that reads as 19.
FormState FlightTrail(std::size_t length) {
    return Reached("7 + ICBM tick 1 2 =", Timer1_Timer, length);
}

// "1 / 4 =" then digits typed on the result: a long fraction that stays
// within a double, so reading it takes in every significant digit the
// conversion looks at.
FormState LongFraction(std::size_t length) { return Reached("1 / 4 =", TypeThree, length); }

const char* Outcome(KeyResult result) {
    switch (result) {
        case KeyResult::Done:
            return "done";
        case KeyResult::Locked:
            return "locked";
        case KeyResult::Refused:
            return "refused";
    }
    return "?";
}

// A step that lengthens the display by one character (a digit key, a flight
// tick) cannot be undone, and copying a long display back after every step
// would cost far more than the step. So the step runs on a pool of copies
// that are put back with the clock stopped only once every copy has taken 1%
// of its length in steps (at least one): the display stays within 1% of its
// nominal length, and with about a thousand steps between two put-backs,
// stopping the clock adds well under a nanosecond per step. Copies are put
// back by assignment, which keeps their buffers, so no step pays for a
// reallocation that the growth itself would not have needed.
template <typename Step>
void RunGrowing(benchmark::State& state, const FormState& start, Step step) {
    const std::size_t stepsPerCopy = std::max<std::size_t>(1, start.Display.size() / 100);
    const std::size_t copies = std::max<std::size_t>(1, 1000 / stepsPerCopy);
    std::vector<FormState> pool(copies, start);
    const auto putBack = [&] {
        for (FormState& s : pool) {
            s = start;
        }
    };
    for (std::size_t round = 0; round < stepsPerCopy; ++round) {  // buffers grow untimed
        for (FormState& s : pool) {
            step(s);
        }
    }
    putBack();

    std::size_t next = 0, round = 0;
    for (auto _ : state) {
        step(pool[next]);
        if (++next == copies) {
            next = 0;
            if (++round == stepsPerCopy) {
                round = 0;
                state.PauseTiming();
                putBack();
                state.ResumeTiming();
            }
        }
    }
}

void DigitKey(benchmark::State& state, FormState (*display)(std::size_t)) {
    const FormState start = display(static_cast<std::size_t>(state.range(0)));
    RunGrowing(state, start, [](FormState& s) { benchmark::DoNotOptimize(Command5_Click(s)); });
}

void FlightTick(benchmark::State& state, FormState (*display)(std::size_t)) {
    const FormState start = display(static_cast<std::size_t>(state.range(0)));
    RunGrowing(state, start, [](FormState& s) {
        Timer1_Timer(s);
        benchmark::ClobberMemory();
    });
}

// A key that reads the display and leaves it as it is can be pressed again
// and again on one state. Says whether `key` does so on `s` (and labels the
// benchmark with what became of the key), or skips the benchmark.
bool LeavesTheDisplay(benchmark::State& state, const FormState& s, KeyResult (*key)(FormState&)) {
    FormState trial = s;
    const KeyResult result = key(trial);
    if (!(trial.Display == s.Display.view()) || result == KeyResult::Locked) {
        state.SkipWithError("the key does not leave this display as it is");
        return false;
    }
    state.SetLabel(Outcome(result));
    return true;
}

// An operator key with nothing pending changes only LastEntry and its own
// operand (or nothing, when refused), and two stores put them back: the same
// at every length, so the ratio stays honest.
void OperatorKey(benchmark::State& state, FormState (*display)(std::size_t)) {
    FormState s = display(static_cast<std::size_t>(state.range(0)));
    if (!LeavesTheDisplay(state, s, Command12_Click)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Command12_Click(s));
        s.AddOperand = 0;
        s.LastEntry = 0;
    }
}

// "=" with nothing pending changes nothing (nor does a refused "=").
void EqualsKey(benchmark::State& state, FormState (*display)(std::size_t)) {
    FormState s = display(static_cast<std::size_t>(state.range(0)));
    if (!LeavesTheDisplay(state, s, Command13_Click)) {
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(Command13_Click(s));
    }
}

struct Figure {
    const char* name;   // the benchmark's name
    const char* label;  // its line in the summary
    void (*run)(benchmark::State&, FormState (*)(std::size_t));
    FormState (*display)(std::size_t);
    std::vector<std::int64_t> lengths;
    double target;  // the most the longest display may cost, as a multiple of the shortest
};

const std::vector<std::int64_t> kKeyLengths{10, 1'000, 100'000};
const std::vector<std::int64_t> kTickLengths{100, 100'000};

const std::vector<Figure> kFigures{
    {"DigitKey/DigitString", "digit key, digit string", DigitKey, DigitString, kKeyLengths, 2},
    {"OperatorKey/FlightTrail", "+ key, flight trail", OperatorKey, FlightTrail, kKeyLengths, 2},
    {"OperatorKey/DigitString",
     "+ key, digits (refused from 1k)",
     OperatorKey,
     DigitString,
     kKeyLengths,
     2},
    {"OperatorKey/LongFraction", "+ key, long fraction", OperatorKey, LongFraction, kKeyLengths, 2},
    {"EqualsKey/FlightTrail", "= key, flight trail", EqualsKey, FlightTrail, kKeyLengths, 2},
    {"EqualsKey/DigitString",
     "= key, digits (refused from 1k)",
     EqualsKey,
     DigitString,
     kKeyLengths,
     2},
    {"EqualsKey/LongFraction", "= key, long fraction", EqualsKey, LongFraction, kKeyLengths, 2},
    {"FlightTick/EndlessFlight", "flight tick", FlightTick, FlightTrail, kTickLengths, 1.5},
};

std::string Length(std::int64_t length) {
    return length >= 1000 ? std::to_string(length / 1000) + "k" : std::to_string(length);
}

// A run that measured nothing (skipped or failed). Google Benchmark 1.8 folded
// `error_occurred` into `skipped`, which also covers a skip with a message;
// whichever the header offers is read.
template <typename Run>
bool MeasuredNothing(const Run& run) {
    if constexpr (requires { run.skipped; }) {
        return run.skipped != decltype(run.skipped){};
    } else {
        return run.error_occurred;
    }
}

// Google Benchmark's console table, then the summary.
class SideBySide : public benchmark::ConsoleReporter {
  public:
    // Colours only on a terminal, as Google Benchmark's own reporter does.
    SideBySide() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Google Benchmark's median of the repetitions when there are several
        // (BENCHMARK_REPETITIONS), else the one run.
        for (const Run& run : runs) {
            if (MeasuredNothing(run)) {
                continue;
            }
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (median || single) {
                times_[run.run_name.function_name][std::stoll(run.run_name.args)] =
                    run.GetAdjustedCPUTime();
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf(
            "\nSide by side: CPU time per key or tick (median of the repetitions, if several)\n");
        std::vector<std::int64_t> header;
        for (const Figure& figure : kFigures) {
            const auto found = times_.find(figure.name);
            if (found == times_.end()) {
                continue;  // filtered out
            }
            if (header != figure.lengths) {
                header = figure.lengths;
                std::printf("\n%-36s", "");
                for (const std::int64_t length : figure.lengths) {
                    std::printf("%12s", (Length(length) + " chars").c_str());
                }
                const std::string ratio =
                    Length(figure.lengths.back()) + "/" + Length(figure.lengths.front());
                std::printf("%10s  target\n", ratio.c_str());
            }
            PrintRow(figure, found->second);
        }
    }

  private:
    static void PrintRow(const Figure& figure, const std::map<std::int64_t, double>& byLength) {
        std::printf("%-36s", figure.label);
        std::vector<double> medians;
        for (const std::int64_t length : figure.lengths) {
            const auto found = byLength.find(length);
            if (found == byLength.end()) {
                std::printf("%12s", "-");
                continue;
            }
            medians.push_back(found->second);
            std::printf("%9.1f ns", medians.back());
        }
        if (medians.size() != figure.lengths.size()) {
            std::printf("\n");
            return;
        }
        const double ratio = medians.back() / medians.front();
        std::printf("%9.2fx  at most %gx: %s\n",
                    ratio,
                    figure.target,
                    ratio <= figure.target ? "ok" : "OVER");
    }

    std::map<std::string, std::map<std::int64_t, double>> times_;
};

}  // namespace
}  // namespace plomvar::bench

// Google Benchmark's own flags and BENCHMARK_* variables choose what runs and
// how often: bench.sh asks for three repetitions (BENCHMARK_REPETITIONS=3),
// whose median a busy neighbour on a shared machine disturbs less than one run.
int main(int argc, char** argv) {
    using namespace plomvar::bench;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const Figure& figure : kFigures) {
        auto* registered = benchmark::RegisterBenchmark(figure.name, figure.run, figure.display);
        for (const std::int64_t length : figure.lengths) {
            registered->Arg(length);
        }
        registered->Unit(benchmark::kNanosecond);
    }
    SideBySide reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
