/*
 * Makes the system's timers finer while held, through a library loaded at first need, with held_
 * recording a request still to be undone.
 */
#include "win32/fine_clock.h"

#include <mmsystem.h>

namespace plomvar {
namespace {

constexpr UINT kFinestClockMs = 1;

}  // namespace

void FineClock::Prepare() {
    if (!winmm_) {
        winmm_.emplace(L"winmm.dll");
    }
}

void FineClock::Hold(bool fine) {
    if (fine == held_) {
        return;
    }
    Prepare();
    if (fine) {
        const auto begin = winmm_->Procedure<decltype(timeBeginPeriod)>("timeBeginPeriod");
        // A refused request leaves held_ false, so the next Hold(true) asks again.
        held_ = begin != nullptr && begin(kFinestClockMs) == TIMERR_NOERROR;
    } else if (const auto end = winmm_->Procedure<decltype(timeEndPeriod)>("timeEndPeriod")) {
        end(kFinestClockMs);
        held_ = false;
    }
}

}  // namespace plomvar
