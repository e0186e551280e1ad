// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// A number as the console prints it: a blank or a minus sign, up to seven significant
// digits, no 0 before the point below 1. Without the trailing blank of printNumber.
std::string numberForm(float value);

// The text of n blanks.
std::string blanks(int count);

}  // namespace tonwick
