#include "qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdlib>

#include "form/design.h"

namespace plomvar {
namespace {

// The icon's drawing, compiled in. Read from this array the picture needs
// none of Qt's image format plugins: reading it from a file, Qt would load
// every one of them (and the libraries they use) to learn its format, which
// took a fifth of the start before the window showed, and kept them in memory.
namespace drawing {
#include "resources/plomvar.xpm"
}  // namespace drawing

// Qt reads an empty variable as an unset one, and so does this.
std::optional<std::string> Variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') {
        return std::nullopt;
    }
    return value;
}

}  // namespace

PlatformEnvironment ReadPlatformEnvironment() {
    return {.qtQpaPlatform = Variable("QT_QPA_PLATFORM"), .display = Variable("DISPLAY")};
}

std::optional<std::string> ChoosePlatform(const PlatformEnvironment& environment) {
    if (environment.qtQpaPlatform || !environment.display) {
        return std::nullopt;
    }
    return "xcb;wayland";
}

void KeepAccessibilityOn() {
    constexpr char kAlwaysOn[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    if (!qEnvironmentVariableIsSet(kAlwaysOn)) {
        qputenv(kAlwaysOn, "1");
    }
}

void SetUpApplication() {
    QApplication::setApplicationName(kCaption);
    QApplication::setApplicationVersion(PLOMVAR_VERSION);
    QGuiApplication::setDesktopFileName(PLOMVAR_APP_ID);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(QImage(drawing::plomvar))));
}

}  // namespace plomvar
