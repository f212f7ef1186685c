// The steps of the start on standard error: nothing unless the environment
// asks for them, then one line a step, timed by the system clock.

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "form/start_steps.h"
#include "tests/scoped_variable.h"

namespace plomvar::test {
namespace {

// Captures what a step writes to standard error, with the environment variable first unset and
// then set to "1". The timed test reads the system clock on both sides of the call, so the printed
// number must fall between the two readings.
long long MicrosecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string Told(const char* step) {
    testing::internal::CaptureStderr();
    MarkStartStep(step);
    return testing::internal::GetCapturedStderr();
}

TEST(StartSteps, AreToldOnlyWhenAskedFor) {
    // Clears a value inherited from the shell for this test; the destructor restores it.
    const ScopedVariable unset(kStartStepsVariable, nullptr);
    EXPECT_EQ(Told("shown"), "") << "a step told without PLOMVAR_START_STEPS";
}

TEST(StartSteps, AreOneLineEachWithTheSystemClocksMicroseconds) {
    const ScopedVariable asked(kStartStepsVariable, "1");
    const long long before = MicrosecondsSince1970();
    const std::string told = Told("shown");
    const long long after = MicrosecondsSince1970();
    const std::string start = "plomvar start step shown ";
    // Stops here on a short or empty text, for which the substr() calls below could throw.
    ASSERT_EQ(told.substr(0, start.size()), start) << told;
    std::size_t digits = 0;
    // stoll() skips leading blanks and sets digits to the characters it used: for "123\n" that is
    // 3, leaving "\n".
    const long long at = std::stoll(told.substr(start.size()), &digits);
    EXPECT_EQ(told.substr(start.size() + digits), "\n") << "one line: " << told;
    EXPECT_GE(at, before) << "microseconds since 1970 when the step was told";
    EXPECT_LE(at, after) << "microseconds since 1970 when the step was told";
}

}  // namespace
}  // namespace plomvar::test
