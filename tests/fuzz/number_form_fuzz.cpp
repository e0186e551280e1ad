// SPDX-License-Identifier: GPL-3.0-or-later
// Any two floats printed in the number form and through templates, the template itself
// arbitrary: every text reads back as the number it shows, or the call is a fatal report.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/errors/fatal_error.h"
#include "platform/numbers/decimal_reading.h"
#include "platform/screen/number_form.h"
#include "platform/screen/template_form.h"

namespace {

// The widest number form: sign, seven digits with a point, "E+38".
constexpr std::size_t WIDEST_NUMBER_FORM = 13;

float floatAt(const std::uint8_t* data) {
  float value = 0;
  std::memcpy(&value, data, sizeof value);
  return value;
}

// The shown text must be one number and lie within `tolerance` of the value, give or take
// the float's own spacing there (a denormal's shortest decimal may have a single digit).
// A field with no room for a digit shows only the sign and the point: that reads as 0.
void expectReadsBack(std::string_view text, float value, double tolerance) {
  const tonwick::DecimalReading reading = tonwick::readDecimal(text);
  const bool hasDigit = text.find_first_of("0123456789") != std::string_view::npos;
  if (hasDigit && reading.consumed != text.size()) std::abort();
  const float magnitude = std::fabs(value);
  const double spacing = double{std::nextafter(magnitude, INFINITY)} - magnitude;
  if (!(std::fabs(reading.value - double{value}) <= tolerance + spacing)) std::abort();
}

// Seven significant digits: within one unit of the seventh digit, whatever the rounding.
void checkNumberForm(float value) {
  try {
    const std::string text = tonwick::numberForm(value);
    if (!std::isfinite(value)) std::abort();
    if (text.size() < 2 || text.size() > WIDEST_NUMBER_FORM) std::abort();
    if (text[0] != (value < 0 ? '-' : ' ')) std::abort();
    expectReadsBack(text, value, 1e-6 * std::fabs(double{value}));
  } catch (const tonwick::FatalError& error) {
    if (std::isfinite(value) || error.message() != "Overflow") std::abort();
  }
}

// One field of the given shape: as wide as the field, or "%" and the number in full; its
// digits within one unit of the last place shown.
void checkOneField(float value, int integerPositions, int decimalPlaces, bool hasPoint) {
  std::string field(static_cast<std::size_t>(integerPositions), '#');
  if (hasPoint) field += "." + std::string(static_cast<std::size_t>(decimalPlaces), '#');
  try {
    std::string text = tonwick::formatWithTemplate(field, {value});
    if (!std::isfinite(value) || integerPositions + decimalPlaces >= 25) std::abort();
    if (text[0] == '%') {
      text.erase(0, 1);
      if (text.size() <= field.size()) std::abort();
    } else if (text.size() != field.size()) {
      std::abort();
    }
    expectReadsBack(text, value, std::pow(10.0, -decimalPlaces) + 1e-6 * std::fabs(double{value}));
  } catch (const tonwick::FatalError&) {
    if (std::isfinite(value) && integerPositions + decimalPlaces < 25) std::abort();
  }
}

}  // namespace

// Bytes 0-7: two floats; bytes 8 and 9: the shape of one field; the rest: a template.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 10) return 0;
  const float first = floatAt(data);
  const float second = floatAt(data + 4);
  checkNumberForm(first);
  checkNumberForm(second);

  // Up to 30 positions before the point and 11 after it, so the refused widths come too.
  const bool hasPoint = (data[9] & 0x80) != 0;
  checkOneField(first, 1 + data[8] % 30, hasPoint ? (data[9] & 0x7f) % 12 : 0, hasPoint);

  const std::string_view pattern(reinterpret_cast<const char*>(data + 10), size - 10);
  try {
    const std::string text = tonwick::formatWithTemplate(pattern, {first, second});
    // Each number takes at least one position of a field; literals come from the template.
    if (text.size() < 2) std::abort();
  } catch (const tonwick::FatalError& error) {
    if (error.message() != "Illegal function call" && error.message() != "Overflow") std::abort();
  }
  return 0;
}
