// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tonwick {

// The one item an answer line holds: blanks, tabs and line feeds in front dropped; a
// quoted item runs to the next double quote (or the end) and is taken exactly; otherwise
// the item runs to the first comma, its trailing blanks dropped. Nothing means the line
// is refused: something other than blanks follows the item.
std::optional<std::string> takeAnswerItem(std::string_view line);

// The number an answer item reads as: blanks, tabs, line feeds and carriage returns are
// skipped anywhere; a decimal number ("12abc" is 12, text without a number is 0), or after
// "&H" a whole hexadecimal number, after "&O" or "&" and a digit a whole octal number. A
// mark "!", "#", "%" or "&" after the number is allowed. Nothing means the answer is
// refused: too large for single precision, or a fraction marked "%" or "&" as a whole
// number.
std::optional<float> readAnswerNumber(std::string_view item);

}  // namespace tonwick
