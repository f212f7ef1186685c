#pragma once

// Every text the display shows, caught as it changes (about once a
// millisecond, from the system's copy of the window's text, without a message
// to the window): a text shown for a moment between two checks, and taken
// back before the next read, is judged too.

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/win32/calculator.h"

namespace plomvar::wintest {

class DisplayWatch {
  public:
    struct Shown {
        Clock::time_point at;
        std::wstring text;
    };

    explicit DisplayWatch(HWND display);
    ~DisplayWatch();
    DisplayWatch(const DisplayWatch&) = delete;
    DisplayWatch& operator=(const DisplayWatch&) = delete;

    // The texts first shown before `until`, in order; the later ones stay.
    std::vector<Shown> TakeUntil(Clock::time_point until);

  private:
    void Run();

    HWND display_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex lock_;
    std::vector<Shown> shown_;
};

}  // namespace plomvar::wintest
