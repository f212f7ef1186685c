#pragma once

namespace plomvar {

// Lets assistive technology see the window as a window (not a filler), the
// display as the text it shows, and the notices that tell each new text of the
// display (qt/announcer.h) as notifications inside it. Call before the window
// is built: an object's accessible interface is made once and kept.
void InstallAccessibility();

}  // namespace plomvar
