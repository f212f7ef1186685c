#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "form/texts.h"

namespace plomvar {

// What the choice of Qt's platform plugin depends on: the environment
// variables QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY, nothing when unset.
struct PlatformEnvironment {
    std::optional<std::string> qtQpaPlatform;
    std::optional<std::string> display;
    std::optional<std::string> waylandDisplay;
};

PlatformEnvironment ReadPlatformEnvironment();

// The platform to ask Qt for, or nothing to leave Qt's own choice. A native
// Wayland client cannot place its own window and the blast shakes it, so X
// (XWayland on a Wayland desktop) is preferred where an X display is given,
// with Wayland as the fallback should it not answer where a Wayland display
// is given too. A platform that the user chose is never overridden.
std::optional<std::string> ChoosePlatform(const PlatformEnvironment& environment);

// Keeps Qt's accessibility bridge listening from the start. Qt 6.4 asks the
// accessibility bus once, at start, whether a screen reader runs, so a screen
// reader started after the calculator would never hear it. Before the
// QApplication; a choice the user made in the environment stands.
void KeepAccessibilityOn();

// The application's name, version, desktop file and window icon; needs the
// QApplication.
void SetUpApplication();

// The exit status of a start that found no display to open the window on.
inline constexpr int kNoDisplayStatus = 1;

// A message that Qt logged, by its category.
struct QtMessage {
    std::string category;
    std::string text;
};

// Why Qt could not open its platform, from the messages it logged meanwhile
// and its fatal message's text. Its platform plugins' own messages (qt.qpa.*)
// name the display and what failed, the plugin loader's (qt.qpa.plugin) only
// which plugin failed, and the fatal message only that none could start;
// anything else Qt logged on the way is about something else.
std::string NoDisplayReason(const std::vector<QtMessage>& kept, const std::string& fatalText);

// The one line said on standard error when Qt could not open its platform,
// in the user's language: Qt's word on why, and whether any display was
// named at all.
std::string NoDisplayText(const Texts& texts,
                          const PlatformEnvironment& environment,
                          const std::string& qtReason);

// Held while the QApplication is made. Qt's platform plugin aborts the
// program when no display answers, after several lines of its own; while a
// guard is held, Qt's messages are kept back, and such an abort becomes
// NoDisplayText and kNoDisplayStatus instead. Once the QApplication stands,
// the guard's end passes the kept messages on as Qt would have printed them.
class StartGuard {
  public:
    StartGuard();  // says it in English
    // `texts` outlives the guard.
    explicit StartGuard(const Texts& texts);
    ~StartGuard();
    StartGuard(const StartGuard&) = delete;
    StartGuard& operator=(const StartGuard&) = delete;

    struct KeptMessages;

  private:
    explicit StartGuard(const Texts* texts);  // none: English

    std::unique_ptr<KeptMessages> kept_;
};

}  // namespace plomvar
