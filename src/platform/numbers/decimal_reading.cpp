// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/decimal_reading.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace tonwick {
namespace {

bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isExponentMark(char c) { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// An exponent this large already puts any typed mantissa far outside double range, so
// capping it keeps the arithmetic in range without changing the result.
constexpr long EXPONENT_CAP = 100'000;

// Walks the text one character at a time, passing over the skipped characters, and
// remembers how far the number has reached.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // The next character that is not skipped, or 0 at the end.
  char peek() {
    while (next_ < text_.size() && isSkipped(text_[next_])) ++next_;
    return next_ < text_.size() ? text_[next_] : '\0';
  }
  // Takes the character peek() answered as part of the number.
  void take() { consumed_ = ++next_; }
  std::size_t consumed() const { return consumed_; }

 private:
  std::string_view text_;
  std::size_t next_ = 0;
  std::size_t consumed_ = 0;
};

}  // namespace

DecimalReading readDecimal(std::string_view text) {
  Scanner scanner(text);
  DecimalReading reading;

  bool negative = false;
  if (char c = scanner.peek(); c == '+' || c == '-') {
    negative = c == '-';
    scanner.take();
  }

  // The mantissa's digits without the point; the point's place goes into the exponent.
  std::string digits;
  long pointShift = 0;
  bool pointSeen = false;
  for (char c = scanner.peek(); isDigit(c) || (c == '.' && !pointSeen); c = scanner.peek()) {
    if (c == '.') {
      pointSeen = true;
      reading.hasFraction = true;
    } else {
      digits.push_back(c);
      if (pointSeen) --pointShift;
    }
    scanner.take();
  }

  long exponent = 0;
  if (!digits.empty() && isExponentMark(scanner.peek())) {
    scanner.take();
    bool exponentNegative = false;
    if (char c = scanner.peek(); c == '+' || c == '-') {
      exponentNegative = c == '-';
      reading.hasFraction = reading.hasFraction || exponentNegative;
      scanner.take();
    }
    for (char c = scanner.peek(); isDigit(c); c = scanner.peek()) {
      if (exponent < EXPONENT_CAP) exponent = exponent * 10 + (c - '0');
      scanner.take();
    }
    if (exponentNegative) exponent = -exponent;
  }

  if (digits.empty()) return DecimalReading{};  // no digits: nothing was a number
  reading.consumed = scanner.consumed();

  const std::size_t firstNonZero = digits.find_first_not_of('0');
  if (firstNonZero == std::string::npos) {
    reading.value = 0;
    return reading;
  }
  digits.erase(0, firstNonZero);
  const long decimalExponent = exponent + pointShift;
  const std::string normalised = digits + "e" + std::to_string(decimalExponent);

  // Correctly rounded by the C library; past the double's range it gives infinity or zero
  // (or the nearest denormal), as the value is. The text has no point, so the numeric
  // locale cannot matter.
  const double magnitude = std::strtod(normalised.c_str(), nullptr);
  // A value that underflowed to zero reads as plain 0, never as a negative zero.
  reading.value = negative && magnitude != 0 ? -magnitude : magnitude;
  return reading;
}

}  // namespace tonwick
