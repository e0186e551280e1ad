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

// The shortest decimal that reads back as the same float. A float holds the nearest
// binary value to what was typed or computed (0.84 is 0.839999973...); rounding that binary
// value to 7 digits could show digits the user never meant, the shortest decimal cannot.
// Raises the fatal "Overflow" for an infinite or not-a-number value.
DecimalDigits shortestDecimal(float value);

// Keeps at most `count` significant digits, rounding halves up (away from zero).
DecimalDigits roundToSignificantDigits(DecimalDigits number, int count);

// Keeps at most `places` digits after the point, rounding halves up (away from zero).
DecimalDigits roundToDecimalPlaces(DecimalDigits number, int places);

}  // namespace tonwick
