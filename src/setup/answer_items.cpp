// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/answer_items.h"

#include <algorithm>
#include <cmath>

#include "platform/numbers/decimal_reading.h"

namespace tonwick {
namespace {

bool isBlank(char c) { return c == ' '; }
bool isSkippedInNumber(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Half-way between the largest single-precision value and the next power of two: every
// magnitude below it rounds to a finite single, every one at or above it to infinity.
constexpr double SINGLE_OVERFLOW_THRESHOLD = 0x1.ffffffp127;

bool onlyBlanks(std::string_view text) { return std::all_of(text.begin(), text.end(), isBlank); }

// The value of a digit in the given base, or -1 when the character is no such digit.
int digitValue(char c, int base) {
  int value = -1;
  if (isDigit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// Digits in the base from the start of the text; reading stops at the first other
// character. No digits give 0.
double readWholeNumber(std::string_view digits, int base) {
  double value = 0;
  for (char c : digits) {
    const int digit = digitValue(c, base);
    if (digit < 0) break;
    value = value * base + digit;
  }
  return value;
}

struct NumberReading {
  double value = 0;
  bool fractionMarkedWhole = false;
};

// The number at the start of a text that holds no skipped characters.
NumberReading readNumberText(std::string_view text) {
  if (text.size() >= 2 && text[0] == '&') {
    const char kind = text[1];
    if (kind == 'H' || kind == 'h') return {readWholeNumber(text.substr(2), 16)};
    if (kind == 'O' || kind == 'o') return {readWholeNumber(text.substr(2), 8)};
    if (isDigit(kind)) return {readWholeNumber(text.substr(1), 8)};
  }
  const DecimalReading decimal = readDecimal(text);
  const char mark = decimal.consumed > 0 && decimal.consumed < text.size() ? text[decimal.consumed] : '\0';
  return {decimal.value, decimal.hasFraction && (mark == '%' || mark == '&')};
}

}  // namespace

std::optional<std::string> takeAnswerItem(std::string_view line) {
  const std::size_t start = line.find_first_not_of(" \t\n");
  if (start == std::string_view::npos) return std::string();
  line.remove_prefix(start);

  if (line.front() == '"') {
    const std::size_t closingQuote = line.find('"', 1);
    if (closingQuote == std::string_view::npos) return std::string(line.substr(1));
    if (!onlyBlanks(line.substr(closingQuote + 1))) return std::nullopt;
    return std::string(line.substr(1, closingQuote - 1));
  }

  // A comma ends the item, and whatever comes from it on is more than blanks.
  if (line.find(',') != std::string_view::npos) return std::nullopt;
  const std::size_t lastKept = line.find_last_not_of(' ');
  return std::string(line.substr(0, lastKept + 1));
}

std::optional<float> readAnswerNumber(std::string_view item) {
  std::string compact(item);
  std::erase_if(compact, isSkippedInNumber);
  const NumberReading reading = readNumberText(compact);
  if (reading.fractionMarkedWhole || !(std::fabs(reading.value) < SINGLE_OVERFLOW_THRESHOLD)) {
    return std::nullopt;
  }
  return static_cast<float>(reading.value);
}

}  // namespace tonwick
