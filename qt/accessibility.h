#pragma once

namespace plomvar {

// Lets assistive technology see the window as a window (not a filler), the
// display as the text it shows, with whatever tells each new text of the
// display (qt/telling.h). Call before the window
// is built: an object's accessible interface is made once and kept.
void InstallAccessibility();

}  // namespace plomvar
