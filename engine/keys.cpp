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
    std::optional<DisplayText> text;  // the new display, if it changes
    double value = 0;                 // the display's value afterwards
    FormOperand cleared = nullptr;    // the operand that is no longer pending
};

// The four operations in the order a pending one is looked for; an operand is
// only ever finished through its row here, so none can be finished wrongly.
struct Operation {
    FormOperand operand;
    double (*apply)(double left, double right);
};

constexpr Operation kOperations[] = {
    {&FormState::AddOperand, [](double l, double r) { return l + r; }},
    {&FormState::SubOperand, [](double l, double r) { return l - r; }},
    {&FormState::MulOperand, [](double l, double r) { return l * r; }},
    {&FormState::DivOperand, [](double l, double r) { return l / r; }},
};

const Operation* PendingOperation(const FormState& s) {
    for (const Operation& operation : kOperations) {
        if (s.*operation.operand != 0) {
            return &operation;
        }
    }
    return nullptr;
}

// Shows a result: empty when it is beyond a double or its text would not read back.
std::optional<Completion> ShowResult(double result, FormOperand cleared) {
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
    const Operation* pending = PendingOperation(s);
    if (pending == nullptr) {
        return Completion{std::nullopt, *value, nullptr};
    }
    if (pending->operand != &FormState::DivOperand || *value != 0) {
        return ShowResult(pending->apply(s.*pending->operand, *value), pending->operand);
    }
    if (s.Display == U"0") {
        return Completion{DisplayText(NumberToText(0)), 0, pending->operand};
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

// What load and "CA" both clear, in this order: no last entry, nothing pending.
void ClearEntries(FormState& s) {
    s.LastEntry = 0;
    for (const Operation& operation : kOperations) {
        s.*operation.operand = 0;
    }
}

}  // namespace

void Form_Load(FormState& s) {
    s.FlashCount = 0;
    ClearEntries(s);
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
    ClearEntries(s);
    return KeyResult::Done;
}

KeyResult PressOperator(FormState& s, FormOperand own) {
    // The lock holds only while nothing is pending.
    if (PendingOperation(s) == nullptr && BlastLocked(s)) {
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
