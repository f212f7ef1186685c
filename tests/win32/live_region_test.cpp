// What a screen reader hears: the program raises EVENT_OBJECT_LIVEREGIONCHANGED
// on its display once for each new spoken name (the display's visible end
// without the spaces that only move it), and never for a change that leaves
// that name as it was. Watched as a screen reader watches, from another
// process, through an out-of-context WinEvent hook.

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "calculator.h"

namespace plomvar::wintest {
namespace {

constexpr UINT kMarker = WM_APP;

// Counts the live-region events of one window on a thread of its own, which
// keeps pumping messages as out-of-context hooks need.
class LiveRegionEvents {
  public:
    LiveRegionEvents(DWORD processId, HWND display) : display_(display) {
        std::promise<DWORD> started;
        std::future<DWORD> threadId = started.get_future();
        thread_ = std::thread([this, processId, &started] { Listen(processId, started); });
        threadId_ = threadId.get();
    }
    ~LiveRegionEvents() {
        PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    LiveRegionEvents(const LiveRegionEvents&) = delete;
    LiveRegionEvents& operator=(const LiveRegionEvents&) = delete;

    bool Hooked() const { return hooked_; }

    // The events seen once every event raised so far has been taken: events
    // come to the hooking thread ahead of a message posted after them, so
    // they are counted only once that message has come.
    int Settled() {
        const int asked = ++markersPosted_;
        PostThreadMessageW(threadId_, kMarker, 0, 0);
        if (!WaitUntil([&] { return markersSeen_ >= asked; }, milliseconds(5000))) {
            throw std::runtime_error(
                "the hooking thread never took the marker posted after the events, so the "
                "events counted so far may not be all");
        }
        return count_;
    }

  private:
    void Listen(DWORD processId, std::promise<DWORD>& started) {
        MSG message{};
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue, before the hook
        listening = this;
        const HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED,
                                                   EVENT_OBJECT_LIVEREGIONCHANGED,
                                                   nullptr,
                                                   Seen,
                                                   processId,
                                                   0,
                                                   WINEVENT_OUTOFCONTEXT);
        hooked_ = hook != nullptr;
        started.set_value(GetCurrentThreadId());
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (message.message == kMarker) {
                ++markersSeen_;
            }
            DispatchMessageW(&message);
        }
        if (hook != nullptr) {
            UnhookWinEvent(hook);
        }
    }

    static void CALLBACK
    Seen(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG child, DWORD, DWORD) {
        if (event == EVENT_OBJECT_LIVEREGIONCHANGED && window == listening->display_ &&
            object == OBJID_CLIENT && child == CHILDID_SELF) {
            ++listening->count_;
        }
    }

    // The listener of the hooking thread, for the hook's plain callback.
    static thread_local LiveRegionEvents* listening;

    HWND display_;
    std::thread thread_;
    DWORD threadId_ = 0;
    std::atomic<bool> hooked_{false};
    std::atomic<int> count_{0};
    std::atomic<int> markersSeen_{0};
    int markersPosted_ = 0;
};

thread_local LiveRegionEvents* LiveRegionEvents::listening = nullptr;

class LiveRegion : public testing::Test {
  protected:
    Calculator calculator;
    LiveRegionEvents events{calculator.ProcessId(), calculator.Display()};
};

TEST_F(LiveRegion, EachNewResultIsAnnouncedOnceAndARefusedKeyNever) {
    ASSERT_TRUE(events.Hooked());
    const int before = events.Settled();
    calculator.Type(L"12");
    ASSERT_EQ(calculator.WaitForDisplay(L"12"), L"12");
    EXPECT_EQ(events.Settled() - before, 2) << "\"1\" and \"12\"";
    // "." is refused and "+" leaves "12" as it was: only "3" is new.
    calculator.Type(L".+3");
    ASSERT_EQ(calculator.WaitForDisplay(L"3"), L"3");
    EXPECT_EQ(events.Settled() - before, 3) << "then \"3\" alone";
    calculator.Type(L"=");
    ASSERT_EQ(calculator.WaitForDisplay(L"15"), L"15");
    EXPECT_EQ(events.Settled() - before, 4) << "then the result";
    calculator.Click(L"CA");
    ASSERT_EQ(calculator.DisplayText(), L"0");
    EXPECT_EQ(events.Settled() - before, 5) << "then \"0\" after \"CA\"";
}

TEST_F(LiveRegion, TheLaunchAndTheExplosionAreAnnouncedOnceEach) {
    ASSERT_TRUE(events.Hooked());
    const std::wstring blastA = L"ドカーーーーーン！";
    const std::wstring blastB = blastA + L"\u3000";
    const int before = events.Settled();
    calculator.Click(L"ICBM");
    EXPECT_EQ(events.Settled() - before, 1) << "\"<ICBM\"";
    // The flight's ticks, then six beats of the blast: a beat's handler has
    // ended once the next beat's text shows.
    int beats = 0;
    std::wstring last;
    const bool blasted = WaitUntil([&] {
        const std::wstring shown = calculator.KeptDisplayText();
        if ((shown == blastA || shown == blastB) && shown != last) {
            ++beats;
            last = shown;
        }
        return beats >= 6;
    });
    ASSERT_TRUE(blasted) << "the blast did not alternate its texts";
    EXPECT_EQ(events.Settled() - before, 2) << "\"<ICBM\", then the explosion once";
}

}  // namespace
}  // namespace plomvar::wintest
