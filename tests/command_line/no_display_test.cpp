#include "qt/application.h"

#include <gtest/gtest.h>
#include <QLoggingCategory>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace plomvar {
namespace {

// Qt 6's fatal message when no platform plugin could start.
constexpr char kFatal[] =
    "This application failed to start because no Qt platform plugin could be initialized. "
    "Reinstalling the application may fix this problem.\n\nAvailable platform plugins are: xcb.";

struct ReasonCase {
    std::string name;
    std::vector<QtMessage> kept;
    std::string reason;
};

void PrintTo(const ReasonCase& c, std::ostream* out) { *out << c.name; }

class NoDisplayReasonTest : public testing::TestWithParam<ReasonCase> {};

TEST_P(NoDisplayReasonTest, NamesTheDisplayProblem) {
    EXPECT_EQ(NoDisplayReason(GetParam().kept, kFatal), GetParam().reason);
}

const QtMessage kRuntimeDir{"default", "QStandardPaths: XDG_RUNTIME_DIR not set"};
const QtMessage kXcb{"qt.qpa.xcb", "could not connect to display :7"};
const QtMessage kWayland{"qt.qpa.wayland",
                         "Failed to create wl_display (No such file or directory)"};
const QtMessage kLoader{
    "qt.qpa.plugin",
    "Could not load the Qt platform plugin \"xcb\" in \"\" even though it was found."};

INSTANTIATE_TEST_SUITE_P(
    Messages,
    NoDisplayReasonTest,
    testing::Values(
        ReasonCase{"platform_after_an_unrelated_warning", {kRuntimeDir, kXcb, kLoader}, kXcb.text},
        ReasonCase{"first_platform_of_two", {kXcb, kLoader, kWayland}, kXcb.text},
        ReasonCase{"first_line_of_the_platform",
                   {{"qt.qpa.xcb", kXcb.text + "\nand a second line"}},
                   kXcb.text},
        ReasonCase{"loader_when_the_platform_said_nothing", {kRuntimeDir, kLoader}, kLoader.text},
        // With the platform categories filtered (QT_LOGGING_RULES), Qt's own
        // sentence, without its advice to reinstall.
        ReasonCase{
            "nothing_but_unrelated",
            {kRuntimeDir},
            "This application failed to start because no Qt platform plugin could be initialized."},
        ReasonCase{"nothing_at_all",
                   {},
                   "This application failed to start because no Qt platform plugin could be "
                   "initialized."}),
    [](const testing::TestParamInfo<ReasonCase>& info) { return info.param.name; });

// Qt's fatal message, when no platform said anything: its first line, up to
// its first sentence's end.
TEST(NoDisplayReason, TakesTheFirstLineOfQtsOwnMessage) {
    EXPECT_EQ(NoDisplayReason({}, "No platform\nReinstall. Or not."), "No platform");
    EXPECT_EQ(NoDisplayReason({}, "Failed. Reinstall.\nMore"), "Failed.");
    // A point inside a sentence ends none.
    EXPECT_EQ(NoDisplayReason({}, "Qt 6.4 found no platform. Reinstall."),
              "Qt 6.4 found no platform.");
}

// The line said when no window can open: Qt's reason whole, without the
// spaces Qt may leave at its end, and the variables named when none is set.
struct TextCase {
    std::string name;
    PlatformEnvironment environment;
    std::string reason;
    std::string line;
};

void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }

class NoDisplayTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(NoDisplayTextTest, SaysQtsReasonInOneLine) {
    EXPECT_EQ(NoDisplayText(Texts{}, GetParam().environment, GetParam().reason), GetParam().line);
}

const PlatformEnvironment kNoneNamed{};
const PlatformEnvironment kDisplayNamed{.qtQpaPlatform = {}, .display = ":7", .waylandDisplay = {}};

INSTANTIATE_TEST_SUITE_P(
    Reasons,
    NoDisplayTextTest,
    testing::Values(
        TextCase{"display_named",
                 kDisplayNamed,
                 kXcb.text,
                 "plomvar: cannot open the window: could not connect to display :7\n"},
        TextCase{"trailing_spaces",
                 kDisplayNamed,
                 kXcb.text + "  ",
                 "plomvar: cannot open the window: could not connect to display :7\n"},
        TextCase{"one_character", kDisplayNamed, "x", "plomvar: cannot open the window: x\n"},
        TextCase{"none_named",
                 kNoneNamed,
                 "Qt's reason.",
                 "plomvar: cannot open the window: Qt's reason. (neither DISPLAY nor "
                 "WAYLAND_DISPLAY is set)\n"},
        TextCase{"platform_named",
                 PlatformEnvironment{.qtQpaPlatform = "xcb", .display = {}, .waylandDisplay = {}},
                 "Qt's reason.",
                 "plomvar: cannot open the window: Qt's reason.\n"},
        TextCase{
            "wayland_named",
            PlatformEnvironment{.qtQpaPlatform = {}, .display = {}, .waylandDisplay = "wayland-0"},
            "Qt's reason.",
            "plomvar: cannot open the window: Qt's reason.\n"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// What Qt logs while the guard is held reaches the handler from before it,
// once it ends, with its type, category and text as logged.
struct Logged {
    QtMsgType type;
    std::string category;
    std::string text;
    bool operator==(const Logged&) const = default;
};
void PrintTo(const Logged& l, std::ostream* out) {
    *out << "type " << l.type << " in " << l.category << ": " << l.text;
}
std::vector<Logged>& LoggedMessages() {
    static std::vector<Logged> logged;
    return logged;
}
void KeepLogged(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    LoggedMessages().push_back(
        {type, context.category ? context.category : "", text.toStdString()});
}
Q_LOGGING_CATEGORY(kTestCategory, "plomvar.test", QtDebugMsg)

TEST(StartGuard, PassesEachMessageOnAsItWasLogged) {
    const QtMessageHandler before = qInstallMessageHandler(KeepLogged);
    LoggedMessages().clear();
    {
        const StartGuard guard;
        qCDebug(kTestCategory, "a debug message");
        qCInfo(kTestCategory, "an info message");
        qCWarning(kTestCategory, "a warning");
        qCCritical(kTestCategory, "a critical message");
        qWarning("a warning in %s", "Qt's default category");
    }
    qInstallMessageHandler(before);
    const std::vector<Logged> expected{
        {QtDebugMsg, "plomvar.test", "a debug message"},
        {QtInfoMsg, "plomvar.test", "an info message"},
        {QtWarningMsg, "plomvar.test", "a warning"},
        {QtCriticalMsg, "plomvar.test", "a critical message"},
        {QtWarningMsg, "default", "a warning in Qt's default category"},
    };
    EXPECT_EQ(LoggedMessages(), expected);
}

// Where a message was logged reaches the handler too, as logged: a file,
// line and function where Qt knows them, none where it does not (a release
// build's macros log none, and a message pattern's %{file} says "unknown").
struct Place {
    std::optional<std::string> file;
    int line;
    std::optional<std::string> function;
    bool operator==(const Place&) const = default;
};
void PrintTo(const Place& p, std::ostream* out) {
    *out << p.file.value_or("(none)") << ":" << p.line << " in " << p.function.value_or("(none)");
}
std::vector<Place>& LoggedPlaces() {
    static std::vector<Place> places;
    return places;
}
std::optional<std::string> Named(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}
void KeepPlace(QtMsgType, const QMessageLogContext& context, const QString&) {
    LoggedPlaces().push_back({Named(context.file), context.line, Named(context.function)});
}

TEST(StartGuard, PassesOnWhereEachMessageWasLogged) {
    const std::vector<Place> places{{"window.cpp", 42, "void Open()"},
                                    {std::nullopt, 0, std::nullopt}};
    const QtMessageHandler before = qInstallMessageHandler(KeepPlace);
    LoggedPlaces().clear();
    {
        const StartGuard guard;
        for (const Place& place : places) {
            QMessageLogger(place.file ? place.file->c_str() : nullptr,
                           place.line,
                           place.function ? place.function->c_str() : nullptr,
                           "plomvar.test")
                .warning("logged");
        }
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(LoggedPlaces(), places);
}

// Qt serves screen readers from the start, unless the user said otherwise.
TEST(Accessibility, KeptOnUnlessTheUserChose) {
    constexpr char kAlwaysOn[] = "QT_LINUX_ACCESSIBILITY_ALWAYS_ON";
    const QByteArray before = qgetenv(kAlwaysOn);
    const bool wasSet = qEnvironmentVariableIsSet(kAlwaysOn);
    qunsetenv(kAlwaysOn);
    KeepAccessibilityOn();
    EXPECT_EQ(qgetenv(kAlwaysOn), "1") << "with the variable unset";
    qputenv(kAlwaysOn, "0");
    KeepAccessibilityOn();
    EXPECT_EQ(qgetenv(kAlwaysOn), "0") << "the user's own choice should stay";
    if (wasSet) {
        qputenv(kAlwaysOn, before);
    } else {
        qunsetenv(kAlwaysOn);
    }
}

// Qt's threads may log while the guard keeps the messages back: every one is
// kept and passed on once the guard ends, none lost or torn.
std::atomic<int> passedOn{0};
// May run on whichever thread is logging, hence the atomic counter. The prefix keeps anything else
// Qt logs meanwhile out of the exact count.
void CountPassedOn(QtMsgType, const QMessageLogContext&, const QString& text) {
    if (text.startsWith("from a thread")) {
        ++passedOn;
    }
}

TEST(StartGuard, KeepsMessagesFromEveryThread) {
    constexpr int kThreads = 4;
    constexpr int kEach = 2000;
    const QtMessageHandler before = qInstallMessageHandler(CountPassedOn);
    passedOn = 0;
    {
        const StartGuard guard;
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([] {
                for (int i = 0; i < kEach; ++i) {
                    qWarning("from a thread %d", i);
                }
            });
        }
        // Joining inside the block makes sure that all 4 x 2000 = 8000 warnings are logged before
        // the guard ends.
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(passedOn, 0) << "messages should be kept back while the guard is held";
    }
    EXPECT_EQ(passedOn, kThreads * kEach);
    qInstallMessageHandler(before);
}

}  // namespace
}  // namespace plomvar
