#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/display_text.h"

namespace plomvar {

// Reads a number text: optional "-", digits, optional fraction, optional
// exponent ("E+15", digits may follow it), then any number of ideographic
// spaces. Independent of the process locale. Empty on any other text and on a
// number beyond the range of a double.
std::optional<double> TextToNumber(std::u32string_view text);
std::optional<double> TextToNumber(const DisplayText& text);

// Writes a finite double in the general format with at most 15 significant
// digits ("8", "-5", "3.5", "0.333333333333333", "2E+15", "1E-05"), always
// with "." as the decimal point. Negative zero is written "0".
std::u32string NumberToText(double value);

}  // namespace plomvar
