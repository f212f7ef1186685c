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
#include "taken_tick.h"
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
// The program's thread, or any task of the machine (the X server, the Wine
// server, ...), waited this long for a processor between two ticks, or the
// server took this long to answer the program at a tick: the machine held
// the program back.
constexpr double kHeldBackMs = 10;
constexpr double kServerHeldMs = 5;
// How long after a fault showed the machine's holding the program back may
// explain it: two blast beats.
constexpr double kNearMs = 2 * BlastTickMs;
// How long after the program's thread took a tick the display may change:
// the tick's own work, a paint of the whole window on a red beat.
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

// Milliseconds on the performance counter, which every process of the machine
// reads alike: the watcher's samples and the program's ticks on one clock.
double CounterMs(LONGLONG counter) {
    // The counter's frequency is fixed at boot.
    static const double perMs = [] {
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        return static_cast<double>(frequency.QuadPart) / 1000;
    }();
    return static_cast<double>(counter) / perMs;
}

double CounterMs() {
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    return CounterMs(now.QuadPart);
}

// What the window showed at one moment, seen from outside.
struct Sample {
    double ms = 0;  // since the key was clicked, before the display was read
    std::wstring text;
    double readMs = 0;  // once it was read
    RECT frame{};
    double frameMs = 0;                 // once the window's place was read
    COLORREF background = CLR_INVALID;  // a pixel of the client area, on the screen
};

// One text of the display, for as long as it was shown.
struct Showing {
    std::wstring text;
    double firstMs;            // when it was first seen
    std::vector<Sample> seen;  // every sample while it was shown
};

// A change of the display, seen from outside: after the last sample of the
// text before had begun, and before the first of the new one had ended.
struct Change {
    double afterMs;
    double byMs;
};

// A tick of one of the program's clocks, as its window's thread took it.
struct ProgramTick {
    double ms;               // since the key was clicked
    double waitedMs;         // the thread's wait for a processor until then
    double machineWaitedMs;  // the machine's tasks' wait for one until then
    double serverMs;         // how long the server took to answer it just then
};

// One recording: the display as seen from outside, and the program's ticks
// meanwhile, by its own clock.
struct Recording {
    std::vector<Showing> runs;    // the beat after the last, just begun, left out
    std::vector<Change> changes;  // every change seen, that one too
    std::vector<ProgramTick> flight, blast;
    double widestGapMs = 0;
    double watchedUntilMs = 0;
};

// The system timer of the clock that rows of `clock` tick on.
UINT_PTR ClockTimer(TimerClock clock) {
    std::size_t row = 0;
    while (kTimerHandlers[row].clock != clock) {
        ++row;
    }
    return FormTimers::ClockId(ClockLead(row));
}

// Something wrong with a recording, in words, and when it showed (ms since
// the click), or no time for the recording as a whole.
struct Fault {
    std::string what;
    std::optional<double> atMs;
};
using Faults = std::vector<Fault>;

// Why the machine, not the program, may have made a recording look wrong at
// `atMs` (or anywhere, for no time), or nothing: the program's own clock
// shows its thread held back within two beats after that time, waiting for
// a processor (its own wait, or any task's of the machine, the X server's and
// the Wine server's among them) or for the server's answer. The program's own
// slowness, a tick handled past the next one's time, never is.
std::optional<std::string> HeldBack(const Recording& recording, std::optional<double> atMs) {
    std::ostringstream why;
    const auto heldIn = [&](const std::vector<ProgramTick>& ticks, const char* name) {
        for (std::size_t k = 1; k < ticks.size(); ++k) {
            if (atMs && (ticks[k].ms < *atMs || ticks[k - 1].ms > *atMs + kNearMs)) {
                continue;
            }
            const double waited = ticks[k].waitedMs - ticks[k - 1].waitedMs;
            const double machineWaited = ticks[k].machineWaitedMs - ticks[k - 1].machineWaitedMs;
            if (waited > kHeldBackMs || machineWaited > kHeldBackMs) {
                why << (waited > kHeldBackMs ? "the program's thread" : "the machine's tasks")
                    << " waited " << std::max(waited, machineWaited)
                    << " ms for a processor before " << name << " tick " << k + 1 << ", more than "
                    << kHeldBackMs << " ms";
                return true;
            }
            if (ticks[k].serverMs > kServerHeldMs) {
                why << "the server took " << ticks[k].serverMs << " ms to answer the program at "
                    << name << " tick " << k + 1 << ", more than " << kServerHeldMs << " ms";
                return true;
            }
        }
        return false;
    };
    if (heldIn(recording.flight, "flight") || heldIn(recording.blast, "blast")) {
        return why.str();
    }
    return std::nullopt;
}

// Why a recording is to be made again, or nothing: the watcher missed
// samples and cannot tell what it missed, or the machine held the program
// back where each of its faults showed. A fault with no such excuse is the
// program's.
std::optional<std::string> WhyAgain(const Recording& recording, const Faults& faults) {
    if (recording.widestGapMs > kWidestGapMs) {
        std::ostringstream why;
        why << "the watcher left " << recording.widestGapMs << " ms between two samples, more than "
            << kWidestGapMs << " ms";
        return why.str();
    }
    std::optional<std::string> why;
    for (const Fault& fault : faults) {
        const std::optional<std::string> held = HeldBack(recording, fault.atMs);
        if (!held) {
            return std::nullopt;
        }
        why = why.value_or(*held + ": " + fault.what);
    }
    return why;
}

// What is wrong with how the display followed the program's own clock: each
// tick changes it, within kShownAfterTickMs of the tick; a tick that shows
// late or not at all is the program's, whatever the machine does around it.
Faults FollowFaults(const Recording& recording) {
    Faults faults;
    const auto follow = [&](const std::vector<ProgramTick>& ticks, const char* name) {
        for (std::size_t k = 0; k < ticks.size(); ++k) {
            const double tick = ticks[k].ms;
            if (tick + kShownAfterTickMs > recording.watchedUntilMs) {
                break;  // the watch ended before this tick was due to show
            }
            const auto change = std::find_if(recording.changes.begin(),
                                             recording.changes.end(),
                                             [&](const Change& c) { return c.byMs >= tick; });
            std::ostringstream fault;
            if (change == recording.changes.end()) {
                fault << "the program took " << name << " tick " << k + 1 << " at " << tick
                      << " ms, and the display did not change in the "
                      << recording.watchedUntilMs - tick << " ms watched after it";
            } else if (change->afterMs - tick > kShownAfterTickMs) {
                fault << "the display changed at least " << change->afterMs - tick
                      << " ms after the program took " << name << " tick " << k + 1
                      << ", not within " << kShownAfterTickMs << " ms";
            }
            if (!fault.str().empty()) {
                faults.push_back({fault.str(), tick});
            }
        }
    };
    follow(recording.flight, "flight");
    follow(recording.blast, "blast");
    return faults;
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

    // Records (see RecordOnce) and fails the test with what `faultsOf` finds
    // wrong, and what is wrong with how the display followed the program's
    // clock. A recording is made again, from a fresh start, up to kRecordings
    // times in all, only as WhyAgain says; the number made again is printed.
    Recording Record(int beats, bool withBackground, const FaultsOf& faultsOf) {
        Recording recording;
        Faults faults;
        int again = 0;
        for (int attempt = 1; attempt <= kRecordings; ++attempt) {
            if (attempt > 1) {
                Restart();
            }
            recording = RecordOnce(beats, withBackground);
            faults = faultsOf(recording);
            const Faults follow = FollowFaults(recording);
            faults.insert(faults.end(), follow.begin(), follow.end());
            const std::optional<std::string> why = WhyAgain(recording, faults);
            if (!why) {
                break;
            }
            if (attempt == kRecordings) {
                faults.push_back({"the machine held the program back in each of " +
                                      std::to_string(kRecordings) + " recordings; in the last, " +
                                      *why,
                                  std::nullopt});
                break;
            }
            ++again;
            std::printf("Recorded again, as %s\n", why->c_str());
        }
        std::printf("Recordings made again: %d\n", again);
        RecordProperty("recordings_made_again", again);
        for (const Fault& fault : faults) {
            ADD_FAILURE() << fault.what;
        }
        return recording;
    }

    // Clicks "ICBM", then samples the window about once a millisecond until
    // `beats` blast texts have come one after another, while the program's
    // thread keeps the time of each of its ticks.
    Recording RecordOnce(int beats, bool withBackground) {
        const InProcessHook watch(calculator(), InProcessHook::Sees::Taken);
        EXPECT_EQ(watch.Failure(), nullptr) << "the program's ticks cannot be watched";
        WatchTicksFromNow();
        Recording recording;
        const double clicked = CounterMs();
        calculator().Click(L"ICBM");
        std::vector<Showing>& runs = recording.runs;
        int blastRuns = 0;
        double lastMs = CounterMs() - clicked;  // from the click's end
        const bool done = WaitUntil(
            [&] {
                Sample sample;
                sample.ms = CounterMs() - clicked;
                sample.text = calculator().KeptDisplayText();
                sample.readMs = CounterMs() - clicked;
                sample.frame = WindowRectOf(calculator().Window());
                sample.frameMs = CounterMs() - clicked;
                if (withBackground) {
                    sample.background = BackgroundColour();
                }
                recording.widestGapMs = std::max(recording.widestGapMs, sample.ms - lastMs);
                lastMs = sample.ms;
                if (runs.empty() || runs.back().text != sample.text) {
                    if (!runs.empty()) {
                        recording.changes.push_back({runs.back().seen.back().ms, sample.readMs});
                    }
                    blastRuns += IsBlast(sample.text) ? 1 : 0;
                    runs.push_back({sample.text, sample.ms, {}});
                }
                runs.back().seen.push_back(std::move(sample));
                return blastRuns > beats;
            },
            milliseconds(10000));
        EXPECT_TRUE(done) << "fewer than " << beats << " blast beats within 10 s";
        recording.watchedUntilMs = lastMs;
        if (!runs.empty() && IsBlast(runs.back().text)) {
            runs.pop_back();  // the beat after the last, just begun
        }
        const UINT_PTR flight = ClockTimer(TimerClock::Flight);
        const UINT_PTR blast = ClockTimer(TimerClock::Blast);
        const std::vector<MSG> ticks = TakenTicks();
        for (std::size_t i = 0; i + 1 < ticks.size(); i += 2) {
            const TakenTick taken = FromPosted(ticks[i], ticks[i + 1]);
            const UINT_PTR id = taken.id;
            const ProgramTick tick{CounterMs(taken.at) - clicked,
                                   static_cast<double>(taken.waitedUs) / 1000,
                                   static_cast<double>(taken.machineWaitedUs) / 1000,
                                   static_cast<double>(taken.serverUs) / 1000};
            if (id == flight || id == blast) {
                (id == flight ? recording.flight : recording.blast).push_back(tick);
            }
        }
        return recording;
    }

    // Waits until the hook on the thread's queue sees a mark posted to the
    // window, so that it sees every tick from here on, and forgets those
    // taken before.
    void WatchTicksFromNow() const {
        const UINT mark = RegisterWindowMessageW(L"PlomvarTestTickMark");
        PostMessageW(calculator().Window(), mark, 0, 0);
        const bool seen = WaitUntil(
            [&] {
                const InProcessHook asker(calculator());
                const std::optional<MSG> marked =
                    asker.AskForAnswer(L"PlomvarTestReportTickMark", L"PlomvarTestTickMarked");
                return marked.has_value() && marked->wParam != 0;
            },
            milliseconds(5000));
        EXPECT_TRUE(seen) << "the hook on the program's queue saw no mark within 5 s";
        TakenTicks();
    }

    // The ticks the program's thread took since it was last asked. The hook
    // that asks sees every message sent, so it is set only for the question.
    std::vector<MSG> TakenTicks() const {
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
            faults.push_back({fault.str(), std::nullopt});
        }
    };
    within(flightEndMs, 380, 800, "ten ticks of 40 ms (the flight's end after the click)");
    within(Median(flightTicks), 32, 48, "a flight tick every 40 ms (the median tick)");
    within(Median(beats), 42, 100, "a blast beat every 50 ms (the median beat)");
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

// The window's place during beat `k`, read before the program took the next
// blast tick (the window moves just before its text changes), if a sample was
// taken then. The program's clock makes one beat a blast tick.
std::optional<RECT> PlaceDuring(const std::vector<Showing>& beats,
                                std::size_t k,
                                const std::vector<ProgramTick>& blastTicks) {
    for (const Sample& sample : beats[k].seen) {
        if (k + 1 >= blastTicks.size() || sample.frameMs < blastTicks[k + 1].ms) {
            return sample.frame;
        }
    }
    return std::nullopt;
}

// What is wrong with the window's place during the beats, in words, or
// nothing: 100 twips right on odd beats and back on even ones, its top and
// size kept. A beat cut short by a late one before it may end before the
// watcher reads the place; the others tell.
Faults ShakeFaults(const Recording& recording) {
    const std::vector<Showing>& runs = recording.runs;
    if (runs.empty()) {
        return {{"nothing was recorded", std::nullopt}};
    }
    const RECT start = runs.front().seen.front().frame;  // during the flight
    const std::vector<Showing> blast = BlastRuns(runs);
    const int step = Expected().shakePixels;
    Faults faults;
    std::size_t placed = 0;
    for (std::size_t k = 0; k < blast.size(); ++k) {
        const std::optional<RECT> frame = PlaceDuring(blast, k, recording.blast);
        if (!frame) {
            continue;
        }
        ++placed;
        const LONG left = start.left + (k % 2 == 0 ? step : 0);
        if (frame->left != left || frame->top != start.top ||
            frame->right - frame->left != start.right - start.left ||
            frame->bottom - frame->top != start.bottom - start.top) {
            std::ostringstream fault;
            fault << "beat " << k + 1 << ": the window at " << frame->left << "," << frame->top
                  << " (" << frame->right - frame->left << "x" << frame->bottom - frame->top
                  << "), not at " << left << "," << start.top << " (" << start.right - start.left
                  << "x" << start.bottom - start.top << "): " << step
                  << " px right on odd beats, back on even ones";
            faults.push_back({fault.str(), blast[k].firstMs});
        }
    }
    if (placed * 2 < blast.size()) {
        faults.push_back({"the window's place was read during only " + std::to_string(placed) +
                              " of " + std::to_string(blast.size()) + " beats",
                          std::nullopt});
    }
    return faults;
}

TEST_F(Launch, WindowShakes100TwipsRightAndBackKeepingItsTopAndSize) {
    Record(8, false, ShakeFaults);
}

// What is wrong with the colours the screen showed during the first six beats,
// in words, or nothing. The screen follows each beat a few ms late: a red beat
// shows red at some time within it, and any other beat has the window's own
// colour by its end.
Faults ColourFaults(const std::vector<Showing>& blast) {
    if (blast.size() < 6) {
        return {
            {"only " + std::to_string(blast.size()) + " beats were recorded, not 6", std::nullopt}};
    }
    const auto count = [](const Showing& beat, COLORREF colour) {
        return std::count_if(beat.seen.begin(), beat.seen.end(), [&](const Sample& sample) {
            return sample.background == colour;
        });
    };
    Faults faults;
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
            faults.push_back({fault.str(), beat.firstMs});
        }
    }
    return faults;
}

TEST_F(Launch, BackgroundFlashesRedOnTheFirstAndThirdBeatsOnly) {
    Record(6, true, [](const Recording& recording) {
        return ColourFaults(BlastRuns(recording.runs));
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
