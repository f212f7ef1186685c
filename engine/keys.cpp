#include "engine/keys.h"

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/number_text.h"

namespace plomvar {
namespace {

// What finishing the pending operation would do, worked out before anything
// is changed so that a failure leaves the state as it was.
struct Completion {
    std::optional<DisplayText> text;       // the new display, if it changes
    double value = 0;                      // the display's value afterwards
    double FormState::*cleared = nullptr;  // the operand that is no longer pending
};

double FormState::*PendingOperand(const FormState& s) {
    for (const auto operand : {&FormState::AddOperand,
                               &FormState::SubOperand,
                               &FormState::MulOperand,
                               &FormState::DivOperand}) {
        if (s.*operand != 0) {
            return operand;
        }
    }
    return nullptr;
}

double Apply(double FormState::*operand, double left, double right) {
    if (operand == &FormState::AddOperand) {
        return left + right;
    }
    if (operand == &FormState::SubOperand) {
        return left - right;
    }
    if (operand == &FormState::MulOperand) {
        return left * right;
    }
    return left / right;
}

// Shows a result: empty when it is beyond a double or its text would not read back.
std::optional<Completion> ShowResult(double result, double FormState::*cleared) {
    if (!std::isfinite(result)) {
        return std::nullopt;
    }
    DisplayText text(NumberToText(result));
    const std::optional<double> shown = TextToNumber(text);
    if (!shown) {
        return std::nullopt;  // rounding to 15 digits pushed it past the largest double
    }
    return Completion{std::move(text), *shown, cleared};
}

// Finishes the pending operation, the display being its right operand. A
// division by a display whose value is 0 shows "0" only when the text is
// exactly "0"; otherwise the division stays pending.
std::optional<Completion> FinishPending(const FormState& s) {
    const std::optional<double> value = TextToNumber(s.Display);
    if (!value) {
        return std::nullopt;
    }
    const auto pending = PendingOperand(s);
    if (pending == nullptr) {
        return Completion{std::nullopt, *value, nullptr};
    }
    if (pending != &FormState::DivOperand || *value != 0) {
        return ShowResult(Apply(pending, s.*pending, *value), pending);
    }
    if (s.Display == U"0") {
        return Completion{DisplayText(NumberToText(0)), 0, pending};
    }
    return Completion{std::nullopt, *value, nullptr};
}

void Commit(FormState& s, Completion&& c) {
    if (c.text) {
        s.Display = std::move(*c.text);
    }
    if (c.cleared != nullptr) {
        s.*c.cleared = 0;
    }
}

}  // namespace

void Form_Load(FormState& s) {
    s.FlashCount = 0;
    s.LastEntry = 0;
    s.AddOperand = 0;
    s.SubOperand = 0;
    s.MulOperand = 0;
    s.DivOperand = 0;
}

KeyResult PressDigit(FormState& s, char32_t digit) {
    if (BlastLocked(s)) {
        return KeyResult::Locked;
    }
    if (s.Display == U"0") {
        s.Display.assign(std::u32string(1, digit));
    } else if (s.LastEntry != 0) {
        s.Display.assign(std::u32string(1, digit));
        s.LastEntry = 0;
    } else {
        s.Display.append(digit);
    }
    return KeyResult::Done;
}

KeyResult PressClearAll(FormState& s) {
    if (BlastLocked(s)) {
        return KeyResult::Locked;
    }
    s.Display.assign(U"0");
    s.LastEntry = 0;
    s.AddOperand = 0;
    s.SubOperand = 0;
    s.MulOperand = 0;
    s.DivOperand = 0;
    return KeyResult::Done;
}

KeyResult PressOperator(FormState& s, double FormState::*own) {
    // The lock holds only while nothing is pending.
    if (PendingOperand(s) == nullptr && BlastLocked(s)) {
        return KeyResult::Locked;
    }
    std::optional<Completion> done = FinishPending(s);
    if (!done) {
        return KeyResult::Refused;
    }
    const double value = done->value;
    Commit(s, std::move(*done));
    s.LastEntry = value;
    s.*own = value;
    return KeyResult::Done;
}

KeyResult PressEquals(FormState& s) {
    if (BlastLocked(s)) {
        return KeyResult::Locked;
    }
    std::optional<Completion> done = FinishPending(s);
    if (!done) {
        return KeyResult::Refused;
    }
    Commit(s, std::move(*done));
    return KeyResult::Done;
}

}  // namespace plomvar
