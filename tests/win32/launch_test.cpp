// The "ICBM" key in the real window, against the clock: the flight, the blast's
// beats, the shaking window, the red flashes on the screen, the lock of the
// keys, the explosion texts' fit on the display, and closing during the blast.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "calculator.h"
#include "engine/form_state.h"
#include "in_process.h"
#include "launch/handler_table.h"
#include "win32/form_timers.h"

namespace plomvar::wintest {
namespace {

const std::wstring kMissile = L"<ICBM";
const std::wstring kBlastA = L"ドカーーーーーン！";
const std::wstring kBlastB = L"ドカーーーーーン！\u3000";  // one ideographic space more
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
// COLORREF keeps colours as 0x00BBGGRR too.
constexpr COLORREF kOwnColour = plomvar::FormColour;
// How many recordings a test makes at most, each from a fresh start: one
// more only when the last could not be judged because the machine, not the
// program, was late.
constexpr int kRecordings = 5;
// A watcher kept from the processor for longer than this between two samples
// could miss a pair of beats unseen.
constexpr double kWidestGapMs = 40;
// A tick that the program's thread took this much later than its time on
// its clock's schedule: the machine kept the program from the processor.
constexpr double kLateTickMs = 15;
// The watcher's clock and the performance counter are read a moment apart,
// and a sample's time is taken before its read.
constexpr double kClocksApartMs = 2;
// How long after the program took a tick the display may be seen to change,
// on top of the watcher's widest gap between samples: the handler's own
// work, a paint of the whole screen on a red beat.
constexpr double kShownAfterTickMs = 20;

bool IsBlast(const std::wstring& text) { return text == kBlastA || text == kBlastB; }

// The missile with `trail` ideographic spaces behind it, or -1 for another text.
int FlightTrail(const std::wstring& text) {
    if (text.rfind(kMissile, 0) != 0) {
        return -1;
    }
    const std::wstring rest = text.substr(kMissile.size());
    return std::all_of(rest.begin(), rest.end(), [](wchar_t c) { return c == L'\u3000'; })
               ? static_cast<int>(rest.size())
               : -1;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// What the window showed at one moment, seen from outside.
struct Sample {
    double ms;  // since the key was clicked
    std::wstring text;
    RECT frame;
    COLORREF background;  // a pixel of the client area, on the screen
};

// One text of the display, for as long as it was shown.
struct Showing {
    std::wstring text;
    double firstMs;            // when it was first seen
    std::vector<Sample> seen;  // every sample while it was shown
};

// The program's own clock: when its window's thread took each tick of the
// flight's clock and of the blast's, in ms since the click.
struct Ticks {
    std::vector<double> flight;
    std::vector<double> blast;
};

// What is wrong with a recording, in words: what the window showed that no
// machine explains, and a pace that a tick taken late would.
struct Faults {
    std::vector<std::string> shown;
    std::vector<std::string> paced;
};

// One recording: the display as seen from outside, the program's ticks
// meanwhile, and the widest gap between two samples of the watcher.
struct Recording {
    std::vector<Showing> runs;
    Ticks ticks;
    double widestGapMs = 0;
};

// How late each tick came after its time on the clock's schedule, a tick
// every `interval` from the least late of them: a system timer keeps its
// schedule, and a tick taken late is followed by one on time.
std::vector<double> Lateness(const std::vector<double>& ticks, int interval) {
    double origin = 0;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        const double start = ticks[k] - static_cast<double>(k) * interval;
        origin = k == 0 ? start : std::min(origin, start);
    }
    std::vector<double> late;
    for (std::size_t k = 0; k < ticks.size(); ++k) {
        late.push_back(ticks[k] - static_cast<double>(k) * interval - origin);
    }
    return late;
}

// The system timer of the clock on which rows of `clock` tick.
UINT_PTR ClockTimer(TimerClock clock) {
    std::size_t row = 0;
    while (kTimerHandlers[row].clock != clock) {
        ++row;
    }
    return FormTimers::ClockId(ClockLead(row));
}

int IntervalOf(TimerClock clock) {
    std::size_t row = 0;
    while (kTimerHandlers[row].clock != clock) {
        ++row;
    }
    return kTimerHandlers[ClockLead(row)].intervalMs;
}

class Launch : public testing::Test {
  protected:
    std::unique_ptr<Calculator> program = std::make_unique<Calculator>();
    Calculator& calculator() const { return *program; }

    // The program closed and started again, for a recording from a fresh start.
    void Restart() {
        program.reset();
        program = std::make_unique<Calculator>();
    }

    using FaultsOf = std::function<Faults(const Recording&)>;

    // Records (see RecordOnce) until a recording can be judged, up to
    // kRecordings times from a fresh start, and fails the test with the
    // faults that `faultsOf` finds in the last. A recording is made again only
    // when the watcher missed samples, or when its pace alone is out of step
    // and the program's own clock shows a tick taken late: a busy machine, not
    // the program. A display that lags the program's own ticks, or a pace out
    // of step with ticks on time, fails at once. The number of recordings made
    // again is printed.
    Recording Record(int beats, bool withBackground, const FaultsOf& faultsOf) {
        Recording recording;
        Faults faults;
        int again = 0;
        for (int attempt = 1; attempt <= kRecordings; ++attempt) {
            if (attempt > 1) {
                Restart();
            }
            recording = RecordOnce(beats, withBackground);
            faults = faultsOf ? faultsOf(recording) : Faults{};
            const std::optional<std::string> late =
                MachineLate(recording, faults.shown.empty() && !faults.paced.empty());
            if (!late) {
                break;
            }
            if (attempt == kRecordings) {
                faults.paced.push_back("the machine was late in each of " +
                                       std::to_string(kRecordings) + " recordings; the last time " +
                                       *late);
                break;
            }
            ++again;
            std::printf("Recorded again: %s\n", late->c_str());
        }
        std::printf("Recordings made again: %d (at most %d)\n", again, kRecordings - 1);
        RecordProperty("recordings_made_again", again);
        for (const auto* kind : {&faults.shown, &faults.paced}) {
            for (const std::string& fault : *kind) {
                ADD_FAILURE() << fault;
            }
        }
        return recording;
    }

    // Why a recording cannot be judged, or nothing: the watcher missed
    // samples, or (for one whose pace alone is `outOfStep`) the program's own
    // clock took a tick late.
    static std::optional<std::string> MachineLate(const Recording& recording, bool outOfStep) {
        std::ostringstream why;
        if (recording.widestGapMs > kWidestGapMs) {
            why << "the watcher left a gap of " << recording.widestGapMs
                << " ms between samples, more than " << kWidestGapMs << " ms";
            return why.str();
        }
        if (!outOfStep) {
            return std::nullopt;
        }
        const auto lateIn =
            [&](const std::vector<double>& ticks, TimerClock clock, const char* name) {
                const int interval = IntervalOf(clock);
                const std::vector<double> late = Lateness(ticks, interval);
                for (std::size_t k = 0; k < late.size(); ++k) {
                    if (late[k] > kLateTickMs) {
                        why << "the program's clock took " << name << " tick " << k + 1 << " "
                            << late[k] << " ms after its time, a tick every " << interval << " ms";
                        return true;
                    }
                }
                return false;
            };
        const Ticks& ticks = recording.ticks;
        if (lateIn(ticks.flight, TimerClock::Flight, "flight") ||
            lateIn(ticks.blast, TimerClock::Blast, "blast")) {
            return why.str();
        }
        return std::nullopt;
    }

    // Clicks "ICBM", then samples the window about once a millisecond until
    // `beats` blast texts have come one after another, while the program's
    // thread keeps the time of each of its ticks.
    Recording RecordOnce(int beats, bool withBackground) {
        ProgramTicks();  // none from before the click
        // Only the program's posted messages go through this hook: one for
        // every message sent, as a paint sends many, would slow the window.
        auto watch = std::make_unique<InProcessHook>(calculator(), WH_GETMESSAGE, "TickHook");
        EXPECT_EQ(watch->Failure(), nullptr) << "the program's ticks cannot be watched";
        LARGE_INTEGER frequency{}, clickedAt{};
        QueryPerformanceFrequency(&frequency);
        Recording recording;
        const auto clicked = Clock::now();
        QueryPerformanceCounter(&clickedAt);
        calculator().Click(L"ICBM");
        std::vector<Showing>& runs = recording.runs;
        int blastRuns = 0;
        double lastMs = MillisecondsSince(clicked);  // from the click's end
        const bool done = WaitUntil(
            [&] {
                Sample sample{MillisecondsSince(clicked),
                              calculator().KeptDisplayText(),
                              WindowRectOf(calculator().Window()),
                              withBackground ? BackgroundColour() : CLR_INVALID};
                recording.widestGapMs = std::max(recording.widestGapMs, sample.ms - lastMs);
                lastMs = sample.ms;
                if (runs.empty() || runs.back().text != sample.text) {
                    blastRuns += IsBlast(sample.text) ? 1 : 0;
                    runs.push_back({sample.text, sample.ms, {}});
                }
                runs.back().seen.push_back(std::move(sample));
                return blastRuns > beats;
            },
            milliseconds(10000));
        EXPECT_TRUE(done) << "fewer than " << beats << " blast beats within 10 s";
        if (!runs.empty() && IsBlast(runs.back().text)) {
            runs.pop_back();  // the beat after the last, just begun
        }
        const UINT_PTR flight = ClockTimer(TimerClock::Flight);
        const UINT_PTR blast = ClockTimer(TimerClock::Blast);
        watch.reset();
        for (const MSG& tick : ProgramTicks()) {
            const double ms =
                static_cast<double>(static_cast<LONGLONG>(tick.wParam) - clickedAt.QuadPart) *
                1000 / static_cast<double>(frequency.QuadPart);
            const auto id = static_cast<UINT_PTR>(tick.lParam);
            if (id == flight || id == blast) {
                (id == flight ? recording.ticks.flight : recording.ticks.blast).push_back(ms);
            }
        }
        return recording;
    }

    // The ticks the program's thread took since it was last asked.
    std::vector<MSG> ProgramTicks() const {
        const InProcessHook asker(calculator());
        return asker.AskForAnswers(L"PlomvarTestReportTicks", L"PlomvarTestTick");
    }

    // A pixel of the client area above the display, far enough from the sides
    // to be inside the window before and after a shake.
    COLORREF BackgroundColour() const {
        const RECT client = ClientRectOnScreen(calculator().Window());
        const LONG middle = (client.left + client.right) / 2;
        return ScreenShot({middle, client.top, middle + 1, client.top + 3}).At(0, 2);
    }

    void WaitForBlast() {
        calculator().Click(L"ICBM");
        ASSERT_TRUE(
            WaitUntil([&] { return IsBlast(calculator().DisplayText()); }, milliseconds(5000)))
            << "no explosion text within 5 s of \"ICBM\"";
    }
};

std::vector<Showing> BlastRuns(const std::vector<Showing>& runs) {
    std::vector<Showing> blast;
    std::copy_if(runs.begin(), runs.end(), std::back_inserter(blast), [](const Showing& run) {
        return IsBlast(run.text);
    });
    return blast;
}

// What is wrong with the pace of a recording's flight and beats, in words,
// or nothing: ten flight ticks of 40 ms, then a blast beat every 50 ms. A
// busy machine stretches a timer's ticks but never shortens them.
Faults PaceFaults(const Recording& recording) {
    const std::vector<Showing>& runs = recording.runs;
    double flightEndMs = -1;
    std::vector<double> flightTicks;
    int lastTrail = -1;
    std::size_t i = 0;
    for (; i < runs.size() && !IsBlast(runs[i].text); ++i) {
        const int trail = FlightTrail(runs[i].text);
        if (trail == lastTrail + 1 && i > 0) {
            flightTicks.push_back(runs[i].firstMs - runs[i - 1].firstMs);
        }
        lastTrail = std::max(lastTrail, trail);
        if (trail == 10) {
            flightEndMs = runs[i].firstMs;
        }
    }
    std::vector<double> beats;
    const std::vector<Showing> blast = BlastRuns(runs);
    for (std::size_t k = 0; k < blast.size(); ++k) {
        beats.push_back(blast[k].firstMs - (k == 0 ? flightEndMs : blast[k - 1].firstMs));
    }
    Faults faults;
    const auto within = [&](double value, double least, double most, const std::string& what) {
        if (value < least || value > most) {
            std::ostringstream fault;
            fault << what << ": " << value << " ms, not within " << least << "-" << most << " ms";
            faults.paced.push_back(fault.str());
        }
    };
    within(flightEndMs, 380, 800, "ten ticks of 40 ms (the flight's end after the click)");
    within(Median(flightTicks), 32, 48, "a flight tick every 40 ms (the median tick)");
    within(Median(beats), 42, 100, "a blast beat every 50 ms (the median beat)");
    // The display changed at each tick of the program's own clock, as seen
    // from outside: a window whose display lags its ticks is late, whatever
    // the machine does around it.
    // A change of the display came between the last sample of the text
    // before and the first of its own.
    struct Change {
        double notBefore;
        double seen;
    };
    const auto follows = [&](const std::vector<double>& ticks,
                             const std::vector<Change>& changes,
                             const char* name) {
        for (std::size_t k = 0; k < ticks.size() && k < changes.size(); ++k) {
            const double least = changes[k].notBefore - ticks[k];
            const double most = changes[k].seen - ticks[k];
            if (least > kShownAfterTickMs || most < -kClocksApartMs) {
                std::ostringstream fault;
                fault << "the display showed " << name << " tick " << k + 1 << " " << least
                      << " to " << most << " ms after the program's clock took it, not within "
                      << kShownAfterTickMs << " ms";
                faults.shown.push_back(fault.str());
            }
        }
    };
    std::vector<Change> flightShown, beatsShown;
    for (std::size_t k = 1; k < runs.size(); ++k) {
        const Change change{runs[k - 1].seen.back().ms, runs[k].firstMs};
        if (FlightTrail(runs[k].text) > 0) {
            flightShown.push_back(change);
        } else if (IsBlast(runs[k].text)) {
            beatsShown.push_back(change);
        }
    }
    const Ticks& ticks = recording.ticks;
    follows(ticks.flight, flightShown, "flight");
    follows(ticks.blast, beatsShown, "blast");
    if (ticks.flight.size() < flightShown.size() || ticks.blast.size() < beatsShown.size()) {
        std::ostringstream fault;
        fault << "the display showed " << flightShown.size() << " flight ticks and "
              << beatsShown.size() << " beats, the program's clock took " << ticks.flight.size()
              << " and " << ticks.blast.size();
        faults.shown.push_back(fault.str());
    }
    return faults;
}

TEST_F(Launch, MissileFliesTenTicksOf40MsThenTheBlastBeatsEvery50Ms) {
    const std::vector<Showing> runs = Record(8, false, PaceFaults).runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_EQ(runs.front().text, kMissile) << "the display right after the click";

    // The trail grows by one space a tick, up to ten, then the blast begins.
    int lastTrail = -1;
    std::size_t i = 0;
    for (; i < runs.size() && !IsBlast(runs[i].text); ++i) {
        const int trail = FlightTrail(runs[i].text);
        ASSERT_GT(trail, lastTrail) << "the flight showed a text that is not the missile's next";
        ASSERT_LE(trail, 10) << "the flight went on past ten spaces";
        lastTrail = trail;
    }
    ASSERT_EQ(lastTrail, 10) << "the flight did not end with the missile and ten spaces";
    ASSERT_LT(i, runs.size()) << "no blast after the flight";
    const std::vector<Showing> blast = BlastRuns(runs);
    for (std::size_t k = 0; k < blast.size(); ++k) {
        EXPECT_EQ(blast[k].text, k % 2 == 0 ? kBlastA : kBlastB) << "beat " << k + 1;
    }
}

TEST_F(Launch, WindowShakes100TwipsRightAndBackKeepingItsTopAndSize) {
    const std::vector<Showing> runs = Record(8, false, nullptr).runs;
    ASSERT_FALSE(runs.empty());
    const RECT start = runs.front().seen.front().frame;  // during the flight
    const std::vector<Showing> blast = BlastRuns(runs);
    const int step = Expected().shakePixels;
    for (std::size_t k = 0; k < blast.size(); ++k) {
        const RECT frame = blast[k].seen.front().frame;
        EXPECT_EQ(frame.left, start.left + (k % 2 == 0 ? step : 0))
            << "beat " << k + 1 << ": " << step << " px right on odd beats, back on even ones";
        EXPECT_EQ(frame.top, start.top) << "beat " << k + 1;
        EXPECT_EQ(frame.right - frame.left, start.right - start.left) << "beat " << k + 1;
        EXPECT_EQ(frame.bottom - frame.top, start.bottom - start.top) << "beat " << k + 1;
    }
}

// What is wrong with the colours the screen showed during the first six beats,
// in words, or nothing. The screen follows each beat a few ms late: a red beat
// shows red at some time within it, and any other beat has the window's own
// colour by its end.
std::vector<std::string> ColourFaults(const std::vector<Showing>& blast) {
    if (blast.size() < 6) {
        return {"only " + std::to_string(blast.size()) + " beats were recorded, not 6"};
    }
    const auto count = [](const Showing& beat, COLORREF colour) {
        return std::count_if(beat.seen.begin(), beat.seen.end(), [&](const Sample& sample) {
            return sample.background == colour;
        });
    };
    std::vector<std::string> faults;
    for (std::size_t k = 0; k < 6; ++k) {
        const Showing& beat = blast[k];
        std::ostringstream fault;
        if ((k == 0 || k == 2) && count(beat, kRed) == 0) {
            fault << "beat " << k + 1 << " never showed the client area red (" << beat.seen.size()
                  << " samples, " << count(beat, kOwnColour) << " in the window's own colour)";
        } else if (k != 0 && k != 2 && beat.seen.back().background != kOwnColour) {
            fault << "beat " << k + 1 << " ended with the client area not in the window's own "
                  << "colour (red 0xD2, green 0xD1, blue 0xA4) but 0x" << std::hex
                  << beat.seen.back().background << " as a COLORREF";
        }
        if (!fault.str().empty()) {
            faults.push_back(fault.str());
        }
    }
    return faults;
}

TEST_F(Launch, BackgroundFlashesRedOnTheFirstAndThirdBeatsOnly) {
    Record(6, true, [](const Recording& r) {
        return Faults{.shown = {}, .paced = ColourFaults(BlastRuns(r.runs))};
    });
}

TEST_F(Launch, KeysAreLockedDuringTheBlast) {
    WaitForBlast();
    for (const wchar_t* key : {L"7", L"CA", L"=", L"ICBM", L"+", L"0"}) {
        calculator().Click(key);
        const std::wstring shown = calculator().DisplayText();
        EXPECT_TRUE(IsBlast(shown))
            << "after clicking \"" << std::string(key, key + wcslen(key)) << "\" during the blast";
    }
    ASSERT_TRUE(PutOnClipboard(L"before"));
    // Watched from before the first typed key until all have been handled:
    // the display stays a blast text throughout, alternating alone.
    std::atomic<bool> typing{true};
    std::wstring changed;
    std::thread watcher([&] {
        while (typing && changed.empty()) {
            const std::wstring shown = calculator().KeptDisplayText();
            changed = IsBlast(shown) ? L"" : shown;
            Sleep(1);
        }
    });
    calculator().Type(L"5=");
    calculator().Press(VK_ESCAPE);
    calculator().Press(VK_RETURN);
    // Ctrl+C still copies during the blast: once its copy arrives, every key
    // typed before it has been handled.
    calculator().Press('C', VK_CONTROL);
    const std::wstring copied = WaitForClipboard({kBlastA, kBlastB});
    typing = false;
    watcher.join();
    EXPECT_TRUE(IsBlast(copied)) << "the keys typed during the blast were not handled";
    EXPECT_EQ(changed, L"") << "a key typed during the blast changed the display";
}

TEST_F(Launch, ClosingDuringTheBlastEndsTheProgramWithStatusZero) {
    WaitForBlast();
    const auto start = Clock::now();
    // Wine without a window manager keeps a process about 2 s after its last
    // window is destroyed; 10 s leaves room for a busy machine.
    const std::optional<DWORD> status = calculator().CloseAndWait(milliseconds(10000));
    ASSERT_TRUE(status.has_value()) << "still running 10 s after WM_CLOSE during the blast";
    EXPECT_EQ(*status, 0u);
    RecordProperty("close_ms", static_cast<int>(MillisecondsSince(start)));
}

TEST_F(Launch, ClosingAtRestEndsTheProgramWithStatusZero) {
    const std::optional<DWORD> status = calculator().CloseAndWait(milliseconds(10000));
    ASSERT_TRUE(status.has_value()) << "still running 10 s after WM_CLOSE";
    EXPECT_EQ(*status, 0u);
}

// Both explosion texts fit inside the display: taken from the screen in the
// middle of beats, no ink touches the display's left inner edge.
TEST_F(Launch, ExplosionTextsFitInsideTheDisplay) {
    WaitForBlast();
    // Under Wine the screen can show a beat's text only with the next beat's
    // move during the first, flashing beats; from the fifth on it follows at
    // once. So the texts are told apart by their ink, one ideographic space
    // apart, not by the text the display holds at the moment.
    std::wstring text = calculator().KeptDisplayText();
    RECT frame = WindowRectOf(calculator().Window());
    auto changed = Clock::now();
    int changes = 0;
    bool taken = true;
    std::vector<Ink> inks;
    const auto bothSeen = [&] {
        return std::any_of(inks.begin(), inks.end(), [&](const Ink& ink) {
            return ink.leftGap != inks.front().leftGap;
        });
    };
    const bool enough = WaitUntil(
        [&] {
            const std::wstring now = calculator().KeptDisplayText();
            const RECT place = WindowRectOf(calculator().Window());
            if (now != text || !EqualRect(&place, &frame)) {
                text = now;
                frame = place;
                changed = Clock::now();
                taken = false;
                ++changes;
                return false;
            }
            if (taken || changes < 8 || MillisecondsSince(changed) < 15) {
                return false;
            }
            ScreenShot shot(ClientRectOnScreen(calculator().Display()));
            const RECT after = WindowRectOf(calculator().Window());
            taken = true;
            if (!EqualRect(&after, &frame)) {
                return false;  // the window moved meanwhile: take another
            }
            inks.push_back(InkOf(shot));
            const bool fits = inks.back().any && inks.back().leftGap > 0;
            return !fits || (inks.size() >= 6 && bothSeen());
        },
        milliseconds(10000));
    ASSERT_TRUE(enough) << "the two explosion texts were not both seen on the screen in 10 s";
    EXPECT_TRUE(inks.back().any) << "nothing drawn on the display during a beat";
    EXPECT_GT(inks.back().leftGap, 0) << "an explosion text touches the display's left edge";
}

}  // namespace
}  // namespace plomvar::wintest
