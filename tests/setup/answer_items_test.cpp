// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/answer_items.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>

namespace tonwick {
namespace {

TEST(AnswerItem, ItemRules) {
  struct Case {
    std::string line;
    std::optional<std::string> item;  // nothing: refused, "Redo from start"
  };
  const Case cases[] = {
      {"", ""},
      {"     ", ""},
      {"PARIS.TXT", "PARIS.TXT"},
      {"   PARIS.TXT   ", "PARIS.TXT"},
      {" \t\n X", "X"},
      {"a b  c  ", "a b  c"},  // blanks inside stay, blanks at the end go
      {"\"A,B\"", "A,B"},
      {"  \" A,B \"  ", " A,B "},  // a quoted item is taken exactly
      {"\"open to the end, ", "open to the end, "},
      {"\"\"", ""},
      {"A,B", std::nullopt},
      {"1,2", std::nullopt},
      {"12,", std::nullopt},
      {",", std::nullopt},
      {"\"A\"B", std::nullopt},
      {"\"A\",B", std::nullopt},
      {"\"A\" ,", std::nullopt},
      {"X\"Y\"", "X\"Y\""},  // a quote inside an unquoted item is an ordinary character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(takeAnswerItem(c.line), c.item) << '"' << c.line << '"';
  }
}

TEST(AnswerNumber, NumberRules) {
  struct Case {
    std::string item;
    std::optional<float> number;  // nothing: refused, "Redo from start"
  };
  const Case cases[] = {
      {"abc", 0.0f},
      {"12abc", 12.0f},
      {"1 5", 15.0f},
      {"-3", -3.0f},
      {".5", 0.5f},
      {"0.84", 0.84f},
      {"2.5E1", 25.0f},
      {"1d2", 100.0f},
      {"&H1F", 31.0f},
      {"&h1f", 31.0f},
      {"& H 1 F", 31.0f},  // blanks are skipped here too
      {"&O17", 15.0f},
      {"&o17", 15.0f},
      {"&17", 15.0f},
      {"&178", 15.0f},  // 8 is no octal digit: reading stops there
      {"&HZ", 0.0f},
      {"&", 0.0f},
      {"&X1", 0.0f},
      {"-&H1F", 0.0f},
      {"5!", 5.0f},
      {"5#", 5.0f},
      {"5%", 5.0f},
      {"5&", 5.0f},
      {"40000%", 40000.0f},
      {"2.5!", 2.5f},
      {"2.5#", 2.5f},
      {"2.5%", std::nullopt},
      {"2.5&", std::nullopt},
      {"5E-1%", std::nullopt},
      {"1E50", std::nullopt},
      {"-1E50", std::nullopt},
      {"&H" + std::string(40, 'F'), std::nullopt},
      {"3.4028235E38", FLT_MAX},
      {"1E-50", 0.0f},
      {"1.23456789", 1.2345679f},  // rounded to single precision
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readAnswerNumber(c.item), c.number) << '"' << c.item << '"';
  }
}

}  // namespace
}  // namespace tonwick
