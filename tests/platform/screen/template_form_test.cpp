// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/template_form.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

constexpr const char* ELAPSED_TIME = "##:##.#";

struct TemplateCase {
  const char* pattern;
  float first;
  float second;
  const char* printed;
};

const TemplateCase TEMPLATE_CASES[] = {
    // Minutes and seconds as the elapsed time shows them.
    {ELAPSED_TIME, 1, 23.4f, " 1:23.4"},
    {ELAPSED_TIME, 0, 5.25f, " 0: 5.3"},    // the half rounds up
    {ELAPSED_TIME, 0, 0.4f, " 0: 0.4"},     // a free position takes the 0 before the point
    {ELAPSED_TIME, 12, 59.96f, "12:60.0"},  // rounding carries into the integer digits
    {ELAPSED_TIME, 100, 0, "%100: 0.0"},    // too wide: in full after "%"
    {ELAPSED_TIME, -1, 30, "-1:30.0"},      // the minus sign takes a position
    {ELAPSED_TIME, 0, 99.96f, " 0:%100.0"},
    {ELAPSED_TIME, -10, 0, "%-10: 0.0"},
    // The stored value is rounded once to the field's places: an exact half rounds up,
    // a typed half stored just below it (2.67499995..., 1.14999997..., 0.449999988...,
    // 0.349999905...) rounds down.
    {"#.## #.#", 2.675f, 1.15f, "2.67 1.1"},
    {"#.## #.#", 0.125f, 0.45f, "0.13 0.4"},
    {ELAPSED_TIME, 0, 0.3499999f, " 0: 0.3"},
    // No room for the 0 before the point when the minus sign takes the only position.
    {"#.# ##.#", -0.4f, -0.4f, "-.4 -0.4"},
    // A field without a point always shows a digit.
    {"# #", 0, 0.4f, "0 0"},
    {"# #", 0.5f, 9.5f, "1 %10"},
};

TEST(FormatWithTemplate, FormatsEachPairAsTheTableSays) {
  for (const TemplateCase& c : TEMPLATE_CASES) {
    EXPECT_EQ(formatWithTemplate(c.pattern, {c.first, c.second}), c.printed)
        << c.pattern << " with " << c.first << " and " << c.second;
  }
}

TEST(FormatWithTemplate, LiteralsAroundTheFieldsFollowTheNumbers) {
  // Literals before the first field come with the first number; after the last number,
  // those up to the next field or the end.
  EXPECT_EQ(formatWithTemplate("at ## and ## or ##", {1, 2}), "at  1 and  2 or ");
  EXPECT_EQ(formatWithTemplate("[##] sec", {7}), "[ 7] sec");
  // More numbers than fields: the template starts again.
  EXPECT_EQ(formatWithTemplate("<##>", {1, 2}), "< 1>< 2>");
}

TEST(FormatWithTemplate, RefusesAFieldOfTwentyFivePositionsOrATemplateWithoutField) {
  const std::string fieldOf24 = std::string(20, '#') + "." + std::string(4, '#');
  EXPECT_EQ(formatWithTemplate(fieldOf24, {1}), std::string(19, ' ') + "1.0000");
  for (const std::string& pattern :
       {std::string(25, '#'), std::string(20, '#') + "." + std::string(5, '#'), std::string("no field")}) {
    try {
      formatWithTemplate(pattern, {1});
      ADD_FAILURE() << "accepted " << pattern;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), "Illegal function call") << pattern;
    }
  }
}

}  // namespace
}  // namespace tonwick
