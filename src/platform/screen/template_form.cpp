// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/template_form.h"

#include <cstddef>

#include "platform/errors/fatal_error.h"
#include "platform/numbers/decimal_digits.h"

namespace tonwick {
namespace {

// Fields of this many digit positions or more are refused.
constexpr int TEMPLATE_FIELD_LIMIT = 25;

struct TemplateField {
  std::size_t start = 0;
  std::size_t length = 0;  // characters of the template the field takes
  int integerPositions = 0;
  bool hasPoint = false;
  int decimalPlaces = 0;
};

// A field begins at a "#": a run of "#", then optionally a point and further "#".
TemplateField readField(std::string_view pattern, std::size_t start) {
  TemplateField field;
  field.start = start;
  std::size_t i = start;
  while (i < pattern.size() && pattern[i] == '#') ++i;
  field.integerPositions = static_cast<int>(i - start);
  if (i < pattern.size() && pattern[i] == '.') {
    field.hasPoint = true;
    ++i;
    const std::size_t fractionStart = i;
    while (i < pattern.size() && pattern[i] == '#') ++i;
    field.decimalPlaces = static_cast<int>(i - fractionStart);
  }
  field.length = i - start;
  if (field.integerPositions + field.decimalPlaces >= TEMPLATE_FIELD_LIMIT)
    raiseFatal("Illegal function call");
  return field;
}

std::string integerDigitsOf(const DecimalDigits& number) {
  if (number.pointPosition <= 0) return "";
  std::string digits = number.digits.substr(0, static_cast<std::size_t>(number.pointPosition));
  digits.resize(static_cast<std::size_t>(number.pointPosition), '0');
  return digits;
}

std::string fractionDigitsOf(const DecimalDigits& number, int places) {
  std::string digits;
  for (int place = 1; place <= places; ++place) {
    const int index = number.pointPosition + place - 1;
    const bool present = index >= 0 && index < static_cast<int>(number.digits.size());
    digits.push_back(present ? number.digits[static_cast<std::size_t>(index)] : '0');
  }
  return digits;
}

std::string formatField(const TemplateField& field, float value) {
  const DecimalDigits number = roundToDecimalPlaces(exactDecimal(value), field.decimalPlaces);
  std::string left = (value < 0.0f ? "-" : "") + integerDigitsOf(number);
  const bool hasIntegerDigit = left.size() > (value < 0.0f ? 1u : 0u);
  // A field without a point always shows a digit; with a point, a 0 only where there is room.
  if (!hasIntegerDigit && (!field.hasPoint || static_cast<int>(left.size()) < field.integerPositions)) {
    left += '0';
  }
  const std::string right = field.hasPoint ? "." + fractionDigitsOf(number, field.decimalPlaces) : "";
  const int width = static_cast<int>(left.size());
  if (width > field.integerPositions) return "%" + left + right;
  return std::string(static_cast<std::size_t>(field.integerPositions - width), ' ') + left + right;
}

// Copies literals from `position` up to the next field and answers where that field starts.
// At the end of the template it starts over from the beginning, as long as numbers remain.
std::size_t copyLiteralsToField(std::string_view pattern, std::size_t position, std::string& out) {
  bool wrapped = false;
  while (true) {
    if (position >= pattern.size()) {
      if (wrapped) raiseFatal("Illegal function call");  // no field anywhere in the template
      wrapped = true;
      position = 0;
      continue;
    }
    if (pattern[position] == '#') return position;
    out.push_back(pattern[position]);
    ++position;
  }
}

}  // namespace

std::string formatWithTemplate(std::string_view pattern, std::initializer_list<float> numbers) {
  std::string out;
  std::size_t position = 0;
  for (float value : numbers) {
    position = copyLiteralsToField(pattern, position, out);
    const TemplateField field = readField(pattern, position);
    out += formatField(field, value);
    position = field.start + field.length;
  }
  while (position < pattern.size() && pattern[position] != '#') out.push_back(pattern[position++]);
  return out;
}

}  // namespace tonwick
