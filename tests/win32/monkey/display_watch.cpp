/*
 * Polls the display's kept text on a thread of its own and appends each change, with its time, to
 * a list under a lock, from which TakeUntil cuts the front.
 */
#include "tests/win32/monkey/display_watch.h"

#include <algorithm>

namespace plomvar::wintest {

DisplayWatch::DisplayWatch(HWND display) : display_(display) {
    thread_ = std::thread([this] { Run(); });
}

DisplayWatch::~DisplayWatch() {
    stop_ = true;
    thread_.join();
}

std::vector<DisplayWatch::Shown> DisplayWatch::TakeUntil(Clock::time_point until) {
    const std::lock_guard hold(lock_);
    const auto later = std::find_if(
        shown_.begin(), shown_.end(), [until](const Shown& s) { return s.at >= until; });
    std::vector<Shown> taken(shown_.begin(), later);
    shown_.erase(shown_.begin(), later);
    return taken;
}

void DisplayWatch::Run() {
    std::wstring last;
    bool first = true;
    while (!stop_) {
        // Taken before the read, so the stamp is never later than the moment the text was read.
        const auto at = Clock::now();
        std::wstring text = KeptTextOf(display_);
        if (first || text != last) {
            first = false;
            last = text;
            // Held only for the append, so a slow read of the window never blocks TakeUntil.
            const std::lock_guard hold(lock_);
            shown_.push_back({at, std::move(text)});
        }
        Sleep(1);
    }
}

}  // namespace plomvar::wintest
