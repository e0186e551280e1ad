// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/decimal_reading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tonwick {
namespace {

TEST(ReadDecimal, NumberForms) {
  struct Case {
    std::string text;
    double value;
    std::size_t consumed;
    bool hasFraction;
  };
  const Case cases[] = {
      {"12", 12, 2, false},
      {".5", 0.5, 2, true},
      {"-3", -3, 2, false},
      {"+7", 7, 2, false},
      {"2.5E1", 25, 5, true},
      {"1d2", 100, 3, false},
      {"1D+2", 100, 4, false},
      {"5e-1", 0.5, 4, true},
      {"12abc", 12, 2, false},
      {"1.2.3", 1.2, 3, true},
      {"3.", 3, 2, true},
      {"1e", 1, 2, false},  // an exponent mark without digits adds nothing
      {"0.000123", 0.000123, 8, true},
      {"00042", 42, 5, false},
      // Skipped characters anywhere: 1 and 5 with a blank between read as 15.
      {"1 5", 15, 3, false},
      {" \t-\n1\r2 ", -12, 7, false},
      {"  7,8", 7, 3, false},  // blanks in front count, the comma ends the number
      {"abc", 0, 0, false},
      {"", 0, 0, false},
      {"-", 0, 0, false},
      {".", 0, 0, false},
      {"--5", 0, 0, false},
      {"E5", 0, 0, false},
  };
  for (const Case& c : cases) {
    const DecimalReading reading = readDecimal(c.text);
    EXPECT_DOUBLE_EQ(reading.value, c.value) << '"' << c.text << '"';
    EXPECT_EQ(reading.consumed, c.consumed) << '"' << c.text << '"';
    EXPECT_EQ(reading.hasFraction, c.hasFraction) << '"' << c.text << '"';
  }
}

TEST(ReadDecimal, ValuesBeyondDoubleRangeBecomeInfinityOrZero) {
  EXPECT_TRUE(std::isinf(readDecimal("1E999").value));
  EXPECT_LT(readDecimal("-1E99999999999999999999").value, 0);
  EXPECT_TRUE(std::isinf(readDecimal("-1E99999999999999999999").value));
  EXPECT_EQ(readDecimal("1E-999").value, 0.0);
  EXPECT_FALSE(std::signbit(readDecimal("-1E-999").value)) << "an underflow is a plain zero";
  EXPECT_FALSE(std::signbit(readDecimal("-0").value));
  EXPECT_DOUBLE_EQ(readDecimal("0.00000000000000000001E25").value, 100000);
}

TEST(ReadDecimal, ExactDecimalConversion) {
  // Nearest double of the decimal text, as the language's own conversion gives it.
  EXPECT_EQ(readDecimal("0.84").value, 0.84);
  EXPECT_EQ(readDecimal("3.4028235E38").value, 3.4028235e38);
  EXPECT_EQ(readDecimal(std::string(200, '9')).value, std::stod(std::string(200, '9')));
}

}  // namespace
}  // namespace tonwick
