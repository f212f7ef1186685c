#include "qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QMessageLogger>
#include <QPixmap>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

// A message of Qt's kept back while the application starts.
struct KeptMessage {
    QtMsgType type;
    std::string category;
    std::string file;
    int line;
    std::string function;
    QString text;
};

}  // namespace

struct StartGuard::KeptMessages {
    QtMessageHandler previous = nullptr;
    std::vector<KeptMessage> messages;
};

namespace {

// Qt takes a plain function as its message handler, so the guard's messages
// can only be reached through this while one is held.
StartGuard::KeptMessages* keptMessages = nullptr;

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void KeepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtFatalMsg) {
        const auto& messages = keptMessages->messages;
        const QString reason = messages.empty() ? text.section('\n', 0, 0) : messages.front().text;
        const std::string line = NoDisplayText(ReadPlatformEnvironment(), reason.toStdString());
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        std::_Exit(kNoDisplayStatus);
    }
    keptMessages->messages.push_back({type,
                                      context.category ? context.category : "",
                                      context.file ? context.file : "",
                                      context.line,
                                      context.function ? context.function : "",
                                      text});
}

void PassOn(const KeptMessage& message) {
    const QMessageLogger logger(
        OrNull(message.file), message.line, OrNull(message.function), OrNull(message.category));
    const QByteArray text = message.text.toLocal8Bit();
    switch (message.type) {
        case QtDebugMsg:
            logger.debug("%s", text.constData());
            break;
        case QtInfoMsg:
            logger.info("%s", text.constData());
            break;
        case QtWarningMsg:
            logger.warning("%s", text.constData());
            break;
        case QtCriticalMsg:
        case QtFatalMsg:
            logger.critical("%s", text.constData());
            break;
    }
}

}  // namespace

Texts UsersTexts() {
    std::vector<std::string> languages;
    for (const QString& language : QLocale::system().uiLanguages()) {
        languages.push_back(language.toStdString());
    }
    return Texts::ForLanguages(languages);
}

PlatformEnvironment ReadPlatformEnvironment() {
    return {.qtQpaPlatform = Variable("QT_QPA_PLATFORM"),
            .display = Variable("DISPLAY"),
            .waylandDisplay = Variable("WAYLAND_DISPLAY")};
}

std::string NoDisplayText(const PlatformEnvironment& environment, const std::string& qtReason) {
    const auto end = qtReason.find_last_not_of(' ');
    std::string text = "plomvar: cannot open the window: " + qtReason.substr(0, end + 1);
    if (!environment.qtQpaPlatform && !environment.display && !environment.waylandDisplay) {
        text += " (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    }
    return text + "\n";
}

StartGuard::StartGuard() : kept_(std::make_unique<KeptMessages>()) {
    keptMessages = kept_.get();
    kept_->previous = qInstallMessageHandler(KeepMessage);
}

StartGuard::~StartGuard() {
    qInstallMessageHandler(kept_->previous);
    keptMessages = nullptr;
    for (const KeptMessage& message : kept_->messages) {
        PassOn(message);
    }
}

std::optional<std::string> ChoosePlatform(const PlatformEnvironment& environment) {
    if (environment.qtQpaPlatform || !environment.display) {
        return std::nullopt;
    }
    // Wayland only where a Wayland display is named: tried without one, its
    // client library would complain on the way to the failure that X gave.
    return environment.waylandDisplay ? "xcb;wayland" : "xcb";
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
