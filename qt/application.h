#pragma once

#include <optional>
#include <string>

namespace plomvar {

// What the choice of Qt's platform plugin depends on: the environment
// variables QT_QPA_PLATFORM and DISPLAY, nothing when unset.
struct PlatformEnvironment {
    std::optional<std::string> qtQpaPlatform;
    std::optional<std::string> display;
};

PlatformEnvironment ReadPlatformEnvironment();

// The platform to ask Qt for, or nothing to leave Qt's own choice. A native
// Wayland client cannot place its own window and the blast shakes it, so X
// (XWayland on a Wayland desktop) is preferred where an X display is given,
// with Wayland as the fallback should it not answer. A platform that the
// user chose is never overridden.
std::optional<std::string> ChoosePlatform(const PlatformEnvironment& environment);

// Keeps Qt's accessibility bridge listening from the start. Qt 6.4 asks the
// accessibility bus once, at start, whether a screen reader runs, so a screen
// reader started after the calculator would never hear it. Before the
// QApplication; a choice the user made in the environment stands.
void KeepAccessibilityOn();

// The application's name, version, desktop file and window icon; needs the
// QApplication.
void SetUpApplication();

}  // namespace plomvar
