#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "engine/display_text.h"
#include "launch/handler_table.h"
#include "win32/accessibility.h"

namespace plomvar {

// What screen readers hear of the window: each key's name (and the "ICBM"
// key's description), the display's description and its name, which is the
// display's visible end without the spaces that only move it; and each new
// name of the display once, through the display's polite live region. A
// change that leaves that name as it was (a refused key, a flight tick, a
// blast beat) is not told again.
//
// The names are set once, when the window has time for it (they set up COM),
// or as soon as a screen reader asks the window or any control for its
// accessible object, whichever comes first. Made once every control exists,
// so that no question can reach a window that is still being made.
class Announcer {
  public:
    Announcer(HWND window,
              const std::array<HWND, kKeyCount>& keys,
              HWND display,
              const DisplayText& shown);
    ~Announcer();
    Announcer(const Announcer&) = delete;
    Announcer& operator=(const Announcer&) = delete;

    void NameControlsOnce();
    // Follows the display's text: a new spoken name is set, then told.
    void Follow(const DisplayText& shown);

  private:
    static LRESULT CALLBACK
    Asked(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    // The window and every control, each of which a screen reader may ask first.
    template <typename Action>
    void ForEachAskable(Action action) const;

    HWND window_;
    std::array<HWND, kKeyCount> keys_;
    HWND display_;
    std::u32string spoken_;  // the display's name as screen readers have it
    std::optional<AccessibleNames> names_;
};

}  // namespace plomvar
