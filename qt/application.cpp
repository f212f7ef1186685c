#include "qt/application.h"

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QMessageLogger>
#include <QPixmap>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <utility>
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
    Texts english;
    const Texts* texts = &english;  // of the no-display message
    QtMessageHandler previous = nullptr;
    std::vector<KeptMessage> messages;
};

namespace {

// Qt takes a plain function as its message handler, and calls it from
// whichever thread logs, so the guard's messages are reached through this,
// under its lock, while a guard is held.
struct Keeper {
    std::mutex mutex;
    StartGuard::KeptMessages* kept = nullptr;
};

Keeper& TheKeeper() {
    static Keeper keeper;
    return keeper;
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

void PassOn(const KeptMessage& message);

[[noreturn]] void SayNoDisplay(const Texts& texts,
                               const std::vector<KeptMessage>& kept,
                               const QString& fatalText) {
    std::vector<QtMessage> messages;
    messages.reserve(kept.size());
    for (const KeptMessage& message : kept) {
        messages.push_back({message.category, message.text.toStdString()});
    }
    const std::string reason = NoDisplayReason(messages, fatalText.toStdString());
    const std::string line = NoDisplayText(texts, ReadPlatformEnvironment(), reason);
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::_Exit(kNoDisplayStatus);
}

void KeepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    KeptMessage message{type,
                        context.category ? context.category : "",
                        context.file ? context.file : "",
                        context.line,
                        context.function ? context.function : "",
                        text};
    Keeper& keeper = TheKeeper();
    std::unique_lock lock(keeper.mutex);
    if (keeper.kept == nullptr) {
        // Logged by another thread as the guard ended: Qt's handler now.
        lock.unlock();
        PassOn(message);
        return;
    }
    if (type == QtFatalMsg) {
        SayNoDisplay(*keeper.kept->texts, keeper.kept->messages, text);
    }
    keeper.kept->messages.push_back(std::move(message));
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

PlatformEnvironment ReadPlatformEnvironment() {
    return {.qtQpaPlatform = Variable("QT_QPA_PLATFORM"),
            .display = Variable("DISPLAY"),
            .waylandDisplay = Variable("WAYLAND_DISPLAY")};
}

std::string NoDisplayReason(const std::vector<QtMessage>& kept, const std::string& fatalText) {
    const auto platformSays = [](const QtMessage& message, bool loader) {
        constexpr std::string_view kPlatform = "qt.qpa.";
        constexpr std::string_view kLoader = "qt.qpa.plugin";
        return message.category.starts_with(kPlatform) && (message.category == kLoader) == loader;
    };
    for (const bool loader : {false, true}) {
        const auto found = std::ranges::find_if(
            kept, [&](const QtMessage& message) { return platformSays(message, loader); });
        if (found != kept.end()) {
            return found->text.substr(0, found->text.find('\n'));
        }
    }
    // "... no Qt platform plugin could be initialized. Reinstalling the
    // application may fix this problem.": the advice is for a broken install.
    const std::string firstLine = fatalText.substr(0, fatalText.find('\n'));
    const auto sentenceEnd = firstLine.find(". ");
    return sentenceEnd == std::string::npos ? firstLine : firstLine.substr(0, sentenceEnd + 1);
}

std::string NoDisplayText(const Texts& texts,
                          const PlatformEnvironment& environment,
                          const std::string& qtReason) {
    const auto end = qtReason.find_last_not_of(' ');
    const bool noneNamed =
        !environment.qtQpaPlatform && !environment.display && !environment.waylandDisplay;
    const char* pattern =
        noneNamed ? N_("cannot open the window: %s (neither DISPLAY nor WAYLAND_DISPLAY is set)")
                  : N_("cannot open the window: %s");
    return "plomvar: " + Format(texts.Translate(pattern), qtReason.substr(0, end + 1)) + "\n";
}

StartGuard::StartGuard() : StartGuard(nullptr) {}

StartGuard::StartGuard(const Texts& texts) : StartGuard(&texts) {}

StartGuard::StartGuard(const Texts* texts) : kept_(std::make_unique<KeptMessages>()) {
    if (texts != nullptr) {
        kept_->texts = texts;
    }
    {
        const std::lock_guard lock(TheKeeper().mutex);
        TheKeeper().kept = kept_.get();
    }
    kept_->previous = qInstallMessageHandler(KeepMessage);
}

StartGuard::~StartGuard() {
    qInstallMessageHandler(kept_->previous);
    std::vector<KeptMessage> messages;
    {
        const std::lock_guard lock(TheKeeper().mutex);
        TheKeeper().kept = nullptr;
        messages.swap(kept_->messages);
    }
    for (const KeptMessage& message : messages) {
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
