// The steps of the start on standard error: nothing unless the environment
// asks for them, then one line a step, timed by the system clock.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "form/start_steps.h"

namespace plomvar::test {
namespace {

long long MicrosecondsSince1970() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// PLOMVAR_START_STEPS set to `value` (or unset) for as long as this lives.
class StepsVariable {
  public:
    explicit StepsVariable(const char* value) {
        if (const char* was = std::getenv(kStartStepsVariable)) {
            was_ = was;
        }
        Set(value);
    }
    ~StepsVariable() { Set(was_ ? was_->c_str() : nullptr); }
    StepsVariable(const StepsVariable&) = delete;
    StepsVariable& operator=(const StepsVariable&) = delete;

  private:
    static void Set(const char* value) {
        if (value == nullptr) {
            unsetenv(kStartStepsVariable);
        } else {
            setenv(kStartStepsVariable, value, 1);
        }
    }
    std::optional<std::string> was_;
};

std::string Told(const char* step) {
    testing::internal::CaptureStderr();
    MarkStartStep(step);
    return testing::internal::GetCapturedStderr();
}

TEST(StartSteps, AreToldOnlyWhenAskedFor) {
    const StepsVariable unset(nullptr);
    EXPECT_EQ(Told("shown"), "") << "a step told without PLOMVAR_START_STEPS";
}

TEST(StartSteps, AreOneLineEachWithTheSystemClocksMicroseconds) {
    const StepsVariable asked("1");
    const long long before = MicrosecondsSince1970();
    const std::string told = Told("shown");
    const long long after = MicrosecondsSince1970();
    const std::string start = "plomvar start step shown ";
    ASSERT_EQ(told.substr(0, start.size()), start) << told;
    std::size_t digits = 0;
    const long long at = std::stoll(told.substr(start.size()), &digits);
    EXPECT_EQ(told.substr(start.size() + digits), "\n") << "one line: " << told;
    EXPECT_GE(at, before) << "microseconds since 1970 when the step was told";
    EXPECT_LE(at, after) << "microseconds since 1970 when the step was told";
}

}  // namespace
}  // namespace plomvar::test
