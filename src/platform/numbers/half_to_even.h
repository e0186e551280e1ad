// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The program's one rounding rule for what the tone generator is asked (durations and
// frequencies): to the nearest whole number, halves to the even neighbour, as the tone
// generator's own arithmetic did. It reads no floating-point rounding mode, so the
// result does not depend on one.
double roundHalfToEven(double value);

}  // namespace tonwick
