// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/float_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace tonwick {
namespace {

// The C library's printf rather than the C++ conversions: the same digits, and the program
// does not carry a second set of tables for them. The program never sets the numeric
// locale, so the point is always a point.
std::string printed(const char* format, int places, float value) {
  const double wide = value;
  const int length = std::snprintf(nullptr, 0, format, places, wide);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length), '\0');
  std::snprintf(text.data(), text.size() + 1, format, places, wide);  // the NUL lands on the end
  return text;
}

bool readsBackAs(const std::string& text, float value) { return std::strtof(text.c_str(), nullptr) == value; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// How many digits start the text at `from`.
std::size_t digitsAt(std::string_view text, std::size_t from) {
  std::size_t end = from;
  while (end < text.size() && isDigit(text[end])) ++end;
  return end - from;
}

// Whether the whole text is [-]digits[.digits][(e|E)[+|-]digits] with a digit in the
// mantissa: strtof alone would also take blanks, a plus, hexadecimal, inf and nan.
bool isPlainDecimal(std::string_view text) {
  std::size_t at = 0;
  if (at < text.size() && text[at] == '-') ++at;
  std::size_t mantissaDigits = digitsAt(text, at);
  at += mantissaDigits;
  if (at < text.size() && text[at] == '.') {
    const std::size_t fraction = digitsAt(text, at + 1);
    at += 1 + fraction;
    mantissaDigits += fraction;
  }
  if (mantissaDigits == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    const std::size_t exponentDigits = digitsAt(text, at);
    if (exponentDigits == 0) return false;
    at += exponentDigits;
  }
  return at == text.size();
}

}  // namespace

std::string shortestText(float value) {
  // A single needs at most nine significant digits to read back, so the scientific form
  // with eight places always does; the fixed form is tried first, as people write speeds
  // and tones, where it has no more digits than that.
  constexpr float FIXED_BELOW = 1e9f;
  constexpr int MOST_FIXED_PLACES = 9;
  constexpr int MOST_SCIENTIFIC_PLACES = 8;
  if (std::fabs(value) < FIXED_BELOW) {
    for (int places = 0; places <= MOST_FIXED_PLACES; ++places) {
      std::string text = printed("%.*f", places, value);
      if (readsBackAs(text, value)) return text;
    }
  }
  std::string text;
  for (int places = 0; places <= MOST_SCIENTIFIC_PLACES; ++places) {
    text = printed("%.*e", places, value);
    if (readsBackAs(text, value)) break;
  }
  return text;
}

std::string fixedText(float value, int decimals) { return printed("%.*f", decimals, value); }

std::optional<float> floatOfText(std::string_view text) {
  if (!isPlainDecimal(text)) return std::nullopt;
  const std::string terminated(text);
  errno = 0;
  const float value = std::strtof(terminated.c_str(), nullptr);
  // Too large, or too small even for a denormal: out of range, not a number of ours.
  if (errno == ERANGE && (value == 0 || std::isinf(value))) return std::nullopt;
  return value;
}

}  // namespace tonwick
