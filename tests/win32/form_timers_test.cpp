// The window's clocks as system timers, in the test's own thread: each clock
// of a timer table is a timer of its own, also where two clocks tick at one
// interval, as an edit of the handler table could make them.

#include <gtest/gtest.h>

#include <array>

#include "calculator.h"
#include "win32/form_timers.h"

namespace plomvar::wintest {
namespace {

constexpr TimerHandler kTwoClocksOfOneInterval[] = {
    {.name = "Flight",
     .intervalMs = 10,
     .enabled = &FormState::Timer1Enabled,
     .tick = nullptr,
     .clock = TimerClock::Flight},
    {.name = "Blast",
     .intervalMs = 10,
     .enabled = &FormState::Timer2Enabled,
     .tick = nullptr,
     .clock = TimerClock::Blast},
};

// A window of this thread's own that no one sees, for the timers.
class MessageWindow {
  public:
    MessageWindow()
        : window_(CreateWindowExW(
              0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {}
    ~MessageWindow() { DestroyWindow(window_); }
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND get() const { return window_; }

  private:
    HWND window_;
};

TEST(Timers, TwoClocksOfOneIntervalEachTickTheirRows) {
    const MessageWindow window;
    ASSERT_NE(window.get(), nullptr);
    FormTimers timers(window.get(), kTwoClocksOfOneInterval);
    FormState state;
    state.Timer1Enabled = state.Timer2Enabled = true;
    timers.RunClocksFor(state);
    std::array<int, 2> ticks{};
    const bool both = WaitUntil(
        [&] {
            MSG message{};
            while (PeekMessageW(&message, window.get(), WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE) {
                if (const auto row = timers.RowDue(message.wParam, state)) {
                    ++ticks[*row];
                }
            }
            return ticks[0] >= 3 && ticks[1] >= 3;
        },
        milliseconds(5000));
    timers.StopAll();
    EXPECT_TRUE(both) << "ticks of the first clock's row: " << ticks[0]
                      << ", of the second's: " << ticks[1];
}

}  // namespace
}  // namespace plomvar::wintest
