// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonwick {

// The shortest decimal text that reads back as exactly this single, in the fixed form below
// a thousand million where up to nine places do: "14.5", "100", "0.1", "1e-12", "3e+09".
std::string shortestText(float value);

// The value rounded to `decimals` places: "87.3" for 87.3, and "87.2" for 87.25, whose tie
// goes to the even digit as the C library prints it.
std::string fixedText(float value, int decimals);

// The single a plain decimal text names, nearest as the C library rounds it: an optional
// minus, digits with an optional point (at least one digit), an optional exponent. Nothing
// for any other text, leading or trailing blanks included, and for a value beyond the
// single's range; "inf" and "nan" are not numbers here. The reader of what shortestText
// writes.
std::optional<float> floatOfText(std::string_view text);

}  // namespace tonwick
