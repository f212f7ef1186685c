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

namespace plomvar::wintest {
namespace {

const std::wstring kMissile = L"<ICBM";
const std::wstring kBlastA = L"ドカーーーーーン！";
const std::wstring kBlastB = L"ドカーーーーーン！\u3000";  // one ideographic space more
constexpr COLORREF kRed = RGB(0xFF, 0, 0);
// COLORREF keeps colours as 0x00BBGGRR too.
constexpr COLORREF kOwnColour = plomvar::FormColour;
// How often a recording is made before what it shows is taken as the program's.
constexpr int kRecordings = 5;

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

class Launch : public testing::Test {
  protected:
    std::unique_ptr<Calculator> program = std::make_unique<Calculator>();
    Calculator& calculator() const { return *program; }

    // The program closed and started again, for a recording from a fresh start.
    void Restart() {
        program.reset();
        program = std::make_unique<Calculator>();
    }

    // Clicks "ICBM", then samples the window about once a millisecond until
    // `beats` blast texts have come one after another. A watcher that another
    // job kept from the processor for a whole beat could miss a pair of beats
    // unseen, so a recording with a gap of more than 40 ms between samples is
    // made again, from a fresh start, up to kRecordings times.
    std::vector<Showing> ClickAndRecord(int beats, bool withBackground) {
        std::vector<Showing> runs;
        for (int attempt = 1; attempt <= kRecordings; ++attempt) {
            if (attempt > 1) {
                Restart();
            }
            double widestGap = 0;
            runs = RecordOnce(beats, withBackground, widestGap);
            if (widestGap <= 40) {
                break;
            }
            std::printf("Watched with gaps of up to %.0f ms between samples: again\n", widestGap);
        }
        return runs;
    }

    using FaultsOf = std::function<std::vector<std::string>(const std::vector<Showing>&)>;

    // Records as ClickAndRecord until `faultsOf` finds nothing wrong, up to
    // kRecordings times from a fresh start, and fails the test with the last
    // recording's faults. A window kept from the processor on a busy machine
    // now and then ticks or paints late; a fault of the program's shows in
    // every recording.
    std::vector<Showing> RecordInStep(int beats, bool withBackground, const FaultsOf& faultsOf) {
        std::vector<Showing> runs;
        std::vector<std::string> faults;
        for (int attempt = 1; attempt <= kRecordings; ++attempt) {
            if (attempt > 1) {
                std::printf("Out of step with the program's clock (%s): again\n",
                            faults.front().c_str());
                Restart();
            }
            runs = ClickAndRecord(beats, withBackground);
            faults = faultsOf(runs);
            if (faults.empty()) {
                break;
            }
        }
        for (const std::string& fault : faults) {
            ADD_FAILURE() << fault;
        }
        return runs;
    }

    std::vector<Showing> RecordOnce(int beats, bool withBackground, double& widestGap) {
        const auto clicked = Clock::now();
        calculator().Click(L"ICBM");
        std::vector<Showing> runs;
        int blastRuns = 0;
        double lastMs = 0;
        const bool done = WaitUntil(
            [&] {
                Sample sample{MillisecondsSince(clicked),
                              calculator().KeptDisplayText(),
                              WindowRectOf(calculator().Window()),
                              withBackground ? BackgroundColour() : CLR_INVALID};
                widestGap = std::max(widestGap, sample.ms - lastMs);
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
        return runs;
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
std::vector<std::string> PaceFaults(const std::vector<Showing>& runs) {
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
    std::vector<std::string> faults;
    const auto within = [&](double value, double least, double most, const std::string& what) {
        if (value < least || value > most) {
            std::ostringstream fault;
            fault << what << ": " << value << " ms, not within " << least << "-" << most << " ms";
            faults.push_back(fault.str());
        }
    };
    within(flightEndMs, 380, 800, "ten ticks of 40 ms (the flight's end after the click)");
    within(Median(flightTicks), 32, 48, "a flight tick every 40 ms (the median tick)");
    within(Median(beats), 42, 100, "a blast beat every 50 ms (the median beat)");
    return faults;
}

TEST_F(Launch, MissileFliesTenTicksOf40MsThenTheBlastBeatsEvery50Ms) {
    const std::vector<Showing> runs = RecordInStep(8, false, PaceFaults);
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
    const std::vector<Showing> runs = ClickAndRecord(8, false);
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
    RecordInStep(
        6, true, [](const std::vector<Showing>& runs) { return ColourFaults(BlastRuns(runs)); });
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
