// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/number_form.h"

#include <cstdlib>

#include "platform/errors/fatal_error.h"
#include "platform/numbers/decimal_digits.h"

namespace tonwick {
namespace {

constexpr int NUMBER_FORM_DIGITS = 7;
// Fixed form shows digits down to the seventh place after the point, no further.
constexpr int SMALLEST_FIXED_PLACE = -7;

// pointPosition counts the digits that stand before the point. With digits "125", position 0 gives
// ".125", -2 gives ".00125", 1 gives "1.25" and 5 gives "12500".
std::string fixedForm(const DecimalDigits& number) {
  const int count = static_cast<int>(number.digits.size());
  const int point = number.pointPosition;
  if (point <= 0) return "." + std::string(static_cast<std::size_t>(-point), '0') + number.digits;
  if (count <= point) return number.digits + std::string(static_cast<std::size_t>(point - count), '0');
  return number.digits.substr(0, static_cast<std::size_t>(point)) + "." +
         number.digits.substr(static_cast<std::size_t>(point));
}

// Reads the first digit unconditionally, so zero must be handled before the call, as numberForm
// does. Digits "15" with pointPosition 10 give exponent 9 and the text "1.5E+09"; the exponent has
// at least two digits.
std::string exponentForm(const DecimalDigits& number) {
  std::string text(1, number.digits[0]);
  if (number.digits.size() > 1) text += "." + number.digits.substr(1);
  const int exponent = number.pointPosition - 1;
  text += exponent < 0 ? "E-" : "E+";
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) text += '0';
  text += std::to_string(magnitude);
  return text;
}

}  // namespace

std::string numberForm(float value) {
  const DecimalDigits number = roundToSignificantDigits(exactDecimal(value), NUMBER_FORM_DIGITS);
  const std::string sign = number.negative ? "-" : " ";
  if (number.isZero()) return sign + "0";
  const int integerDigits = number.pointPosition > 0 ? number.pointPosition : 0;
  const int lastDigitPlace = number.pointPosition - static_cast<int>(number.digits.size());
  // Both ends of the number must fit. Digits "125" with pointPosition -4 end at place -7 and stay
  // fixed; at -5 they end at place -8 and become "1.25E-06".
  const bool fixed = integerDigits <= NUMBER_FORM_DIGITS && lastDigitPlace >= SMALLEST_FIXED_PLACE;
  return sign + (fixed ? fixedForm(number) : exponentForm(number));
}

std::string blanks(int count) {
  // The cast below would turn a negative count into a huge length.
  if (count < 0) raiseFatal("Illegal function call");
  return std::string(static_cast<std::size_t>(count), ' ');
}

}  // namespace tonwick
