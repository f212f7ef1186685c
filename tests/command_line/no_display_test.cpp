/*
 * Checks two parts of the program's start. The first suite hands lists of kept log messages to
 * NoDisplayReason and compares the single reason it returns: a platform's own message before the
 * plugin loader's, and the opening sentence of the fatal text when neither was kept. The second
 * holds a StartGuard while several threads log through Qt, and counts what reaches the handler
 * that was installed before it. That count must be zero while the guard lives and complete once
 * its block has ended, so the handler has to go in before the guard and come out after it.
 */
#include "qt/application.h"

#include <gtest/gtest.h>
#include <QString>
#include <QtGlobal>

#include <atomic>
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

// In the second row two platforms complain and the earlier one, kXcb, gives the reason. Each
// case's name becomes part of a test name, so gtest allows it only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Messages,
    NoDisplayReasonTest,
    testing::Values(
        ReasonCase{"platform_after_an_unrelated_warning", {kRuntimeDir, kXcb, kLoader}, kXcb.text},
        ReasonCase{"first_platform_of_two", {kXcb, kLoader, kWayland}, kXcb.text},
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
