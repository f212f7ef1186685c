// A screen reader's hook inside the program may ask for the window's
// accessible objects as soon as the window has a child. Nothing is named
// before every control exists (else half the keys would stay unnamed), and
// everything is named once the window is up.

#include <gtest/gtest.h>

#include <optional>

#include "calculator.h"
#include "in_process.h"

namespace plomvar::wintest {
namespace {

struct Naming {
    WPARAM askedWhileMade;
    bool namedWhileMade, namedNow;
};

std::optional<Naming> NamingOf(const InProcessHook& hook) {
    const auto report = hook.AskForAnswer(L"PlomvarTestReportNaming", L"PlomvarTestNaming");
    if (!report) {
        return std::nullopt;
    }
    return Naming{report->wParam, (report->lParam & 1) != 0, (report->lParam & 2) != 0};
}

TEST(ScreenReaders, AskedWhileTheWindowIsMadeNothingIsNamedUntilEveryControlExists) {
    std::optional<InProcessHook> hook;
    const Calculator calculator([&](DWORD thread) { hook.emplace(thread); });
    ASSERT_EQ(hook->Failure(), nullptr) << hook->Failure();
    hook->SetWindow(calculator.Window());
    const auto made = NamingOf(*hook);
    ASSERT_TRUE(made) << "no report from the hook";
    ASSERT_GE(made->askedWhileMade, 17u) << "asked as each control was made";
    EXPECT_FALSE(made->namedWhileMade) << "named while controls were still being made";
    std::optional<Naming> now;
    EXPECT_TRUE(
        WaitUntil([&] { return (now = NamingOf(*hook)) && now->namedNow; }, milliseconds(10000)))
        << "never named once the window was up";
}

}  // namespace
}  // namespace plomvar::wintest
