// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// Rounds a result to the nearest single, as the program stores every number. A value no
// single can hold (beyond the largest one after rounding, an infinity, not a number) is
// the fatal "Overflow".
float toSingle(double value);

}  // namespace tonwick
