// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

void dropTrailingZeros(DecimalDigits& number) {
  const auto last = number.digits.find_last_not_of('0');
  number.digits.erase(last == std::string::npos ? 0 : last + 1);
  if (number.digits.empty()) number.pointPosition = 0;
}

// Keeps the first `keep` digits; the digit after them decides whether the kept ones go up.
DecimalDigits roundAfter(DecimalDigits number, int keep) {
  if (keep >= static_cast<int>(number.digits.size())) return number;
  if (keep < 0) return DecimalDigits{number.negative, "", 0};
  const bool up = number.digits[static_cast<std::size_t>(keep)] >= '5';
  number.digits.resize(static_cast<std::size_t>(keep));
  if (up) {
    int i = keep - 1;
    while (i >= 0 && number.digits[static_cast<std::size_t>(i)] == '9') {
      number.digits[static_cast<std::size_t>(i)] = '0';
      --i;
    }
    if (i >= 0) {
      ++number.digits[static_cast<std::size_t>(i)];
    } else {
      // All nines carried over: 0.999 becomes 1.00, one more digit before the point.
      number.digits.insert(number.digits.begin(), '1');
      ++number.pointPosition;
    }
  }
  dropTrailingZeros(number);
  return number;
}

}  // namespace

DecimalDigits exactDecimal(float value) {
  if (!std::isfinite(value)) raiseFatal("Overflow");
  DecimalDigits number;
  number.negative = std::signbit(value) && value != 0.0f;
  if (value == 0.0f) return number;

  // Every float is a whole number times a power of two down to 2^-149, so its decimal
  // expansion ends; no float has more than 112 significant digits, and with this many
  // after the first one the scientific text is exact: "8.39999973773956298828125e-01".
  constexpr int DIGITS_AFTER_FIRST = 120;
  char text[DIGITS_AFTER_FIRST + 16];
  // The C library prints every digit exactly; the C++ precision form would carry a second
  // set of tables into the program for the same digits.
  const int length = std::snprintf(text, sizeof text, "%.*e", DIGITS_AFTER_FIRST,
                                   static_cast<double>(std::fabs(value)));
  const std::string_view written(text, static_cast<std::size_t>(length));
  const auto e = written.find('e');
  for (char c : written.substr(0, e)) {
    if (c != '.') number.digits.push_back(c);
  }
  const int exponent = std::atoi(std::string(written.substr(e + 1)).c_str());
  number.pointPosition = exponent + 1;
  dropTrailingZeros(number);
  return number;
}

DecimalDigits roundToSignificantDigits(DecimalDigits number, int count) {
  return roundAfter(std::move(number), count);
}

DecimalDigits roundToDecimalPlaces(DecimalDigits number, int places) {
  const int keep = number.pointPosition + places;
  return roundAfter(std::move(number), keep);
}

}  // namespace tonwick
