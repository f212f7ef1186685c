#pragma once

#include <optional>

#include "win32/system_library.h"

namespace plomvar {

// Windows ticks timers on its system clock, whose default tick is coarse
// enough to stretch the flight's and the blast's intervals to the next tick
// unless a program asks for a finer one. This makes the clock as fine as it
// goes while held. The multimedia library that
// does it is loaded when first needed, not with the program.
class FineClock {
  public:
    FineClock() = default;
    ~FineClock() { Hold(false); }
    FineClock(const FineClock&) = delete;
    FineClock& operator=(const FineClock&) = delete;

    // Loads the library now, so that the first timer does not wait for it.
    void Prepare();
    void Hold(bool fine);

  private:
    std::optional<SystemLibrary> winmm_;
    bool held_ = false;
};

}  // namespace plomvar
