#pragma once

// A window of the test's own that takes the foreground from the calculator
// for a moment, as another program would, and counts the keys it is given.

#include <windows.h>

#include <atomic>
#include <thread>

namespace plomvar::wintest {

class OtherWindow {
  public:
    OtherWindow();
    ~OtherWindow();
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    HWND Handle() const { return window_; }
    int KeysLetGo() const { return keysUp_; }

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Run();

    std::thread thread_;
    std::atomic<HWND> window_{nullptr};
    std::atomic<int> keysUp_{0};
};

}  // namespace plomvar::wintest
