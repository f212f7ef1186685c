/*
 * Turns key presses into changes of one FormState, which the caller owns and passes to each call.
 * Digits edit the display text, an operator keeps the display's value as a pending operand, and
 * the next operator or equals takes the display as the right side. Locked and Refused are returned
 * before these routines write any field.
 */
#pragma once

#include "engine/form_state.h"

namespace plomvar {

// One routine per kind of key; the named handlers below only pick the parameter.
KeyResult PressDigit(FormState& state, char32_t digit);
KeyResult PressClearAll(FormState& state);
// `own` is the operand that the key leaves pending.
KeyResult PressOperator(FormState& state, FormOperand own);
// With 2 in AddOperand and "3" displayed, this shows "5" and zeroes the operand.
KeyResult PressEquals(FormState& state);

inline KeyResult Command1_Click(FormState& s) { return PressDigit(s, U'1'); }
inline KeyResult Command2_Click(FormState& s) { return PressDigit(s, U'2'); }
inline KeyResult Command3_Click(FormState& s) { return PressDigit(s, U'3'); }
inline KeyResult Command4_Click(FormState& s) { return PressDigit(s, U'4'); }
inline KeyResult Command5_Click(FormState& s) { return PressDigit(s, U'5'); }
inline KeyResult Command6_Click(FormState& s) { return PressDigit(s, U'6'); }
inline KeyResult Command7_Click(FormState& s) { return PressDigit(s, U'7'); }
inline KeyResult Command8_Click(FormState& s) { return PressDigit(s, U'8'); }
inline KeyResult Command9_Click(FormState& s) { return PressDigit(s, U'9'); }
inline KeyResult Command10_Click(FormState& s) { return PressDigit(s, U'0'); }
inline KeyResult Command11_Click(FormState& s) { return PressClearAll(s); }
inline KeyResult Command12_Click(FormState& s) { return PressOperator(s, &FormState::AddOperand); }
inline KeyResult Command13_Click(FormState& s) { return PressEquals(s); }
// The operand named here is filled, not applied: with 2 + 3 pending, this key shows "5" and leaves
// 5 in SubOperand.
inline KeyResult Command14_Click(FormState& s) { return PressOperator(s, &FormState::SubOperand); }
inline KeyResult Command15_Click(FormState& s) { return PressOperator(s, &FormState::MulOperand); }
inline KeyResult Command16_Click(FormState& s) { return PressOperator(s, &FormState::DivOperand); }

}  // namespace plomvar
