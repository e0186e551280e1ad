// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// A finite number as its decimal digits, sign apart: value = 0.d1d2d3... x 10^pointPosition.
// Zero has no digits. The printed forms (number form, templates) are built from this.
struct DecimalDigits {
  bool negative = false;
  std::string digits;  // significant digits, no leading or trailing zeros
  int pointPosition = 0;

  bool isZero() const { return digits.empty(); }
  bool operator==(const DecimalDigits&) const = default;
};

// The exact decimal value of a float, all its digits. A float holds the nearest binary
// value to what was typed or computed, and that stored value is what the printed forms
// round, once: 233.16115 is stored as 233.161148..., so it shows as 233.1611, while
// rounding a shorter decimal text first would carry its half up a second time.
// Raises the fatal "Overflow" for an infinite or not-a-number value.
DecimalDigits exactDecimal(float value);

// Keeps at most `count` significant digits, rounding halves up (away from zero).
DecimalDigits roundToSignificantDigits(DecimalDigits number, int count);

// Keeps at most `places` digits after the point, rounding halves up (away from zero).
DecimalDigits roundToDecimalPlaces(DecimalDigits number, int places);

}  // namespace tonwick
