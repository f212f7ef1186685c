#pragma once

namespace plomvar {

// Lets assistive technology see the window as a window (not a filler) and the
// display as the text it shows. Call before the window is built: an object's
// accessible interface is made once and kept.
void InstallAccessibility();

}  // namespace plomvar
