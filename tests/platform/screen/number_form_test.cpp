// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/number_form.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

struct NumberCase {
  float value;
  const char* printed;
  const char* why;
};

// Without the trailing blank that printNumber adds.
const NumberCase NUMBER_CASES[] = {
    // The worked examples of the number form.
    {5.0f, " 5", "whole number"},
    {0.84f, " .84", "no 0 before the point"},
    {-3.0f, "-3", "minus sign in place of the blank"},
    {750.0f, " 750", "whole number"},
    {21.25f, " 21.25", "fraction"},
    {1234567.0f, " 1234567", "seven integer digits still fixed"},
    {12345678.0f, " 1.234568E+07", "eight integer digits: exponent form, rounded"},
    {1e8f, " 1E+08", "exponent form without a point"},
    {0.0000001f, " .0000001", "digits reach the seventh place"},
    {0.00000015f, " 1.5E-07", "digits reach the eighth place"},
    {0.0f, " 0", "zero is one digit"},
    {2.0f / 3.0f, " .6666667", "seven digits, rounded up"},
    // Floats whose binary value lies just below or above what was typed.
    {12.5f, " 12.5", "a speed with a fraction"},
    {0.1f, " .1", "binary 0.100000001..."},
    {59.96f, " 59.96", "binary 59.9599990..."},
    // The stored value is rounded once: a typed half whose binary value lies below it
    // rounds down, where rounding a shorter decimal text first would carry it up.
    {1.0000005f, " 1", "binary 1.00000047..."},
    {233.16115f, " 233.1611", "binary 233.161148..."},
    {508.47565f, " 508.4756", "binary 508.475646..."},
    {12345685.0f, " 1.234569E+07", "an exact half rounds up"},
    {0.99999994f, " .9999999", "largest float below 1"},
    {1234567.4f, " 1234567", "binary 1234567.375"},
    {1.0f / 3.0f, " .3333333", "seven digits, rounded down"},
    // Edges of the two forms.
    {9999999.0f, " 9999999", "largest seven-digit integer"},
    {10000000.0f, " 1E+07", "eight integer digits"},
    {100.0f, " 100", "trailing zeros of an integer stay"},
    {0.0000012345678f, " 1.234568E-06", "digits past the seventh place"},
    {0.00000001f, " 1E-08", "a single digit at the eighth place"},
    {-0.5f, "-.5", "negative below 1"},
    {-0.0f, " 0", "negative zero is not negative"},
    {-12345678.0f, "-1.234568E+07", "negative exponent form"},
    {3.4028235e38f, " 3.402823E+38", "largest float, 3.40282347e38"},
    {1.4e-45f, " 1.401298E-45", "smallest float, 1.40129846e-45"},
};

TEST(NumberForm, PrintsEachValueAsTheTableSays) {
  for (const NumberCase& c : NUMBER_CASES) {
    EXPECT_EQ(numberForm(c.value), c.printed) << "value " << c.value << " (" << c.why << ")";
  }
}

TEST(NumberForm, InfiniteOrUndefinedValueIsOverflow) {
  for (float value : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()}) {
    try {
      numberForm(value);
      ADD_FAILURE() << "no fatal error for " << value;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), "Overflow");
    }
  }
}

TEST(Blanks, GivesThatManyBlanksAndRefusesANegativeCount) {
  EXPECT_EQ(blanks(0), "");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_THROW(blanks(-1), FatalError);
}

}  // namespace
}  // namespace tonwick
