// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/screen/screen_model.h"

namespace tonwick::testing {

// The 25 rows of the screen as text, trailing blanks trimmed, code page 437 bytes as they are.
std::vector<std::string> screenRows(const ScreenModel& screen);

// The whole screen against the expected rows from row 1 on; rows after the last expected
// one must be blank. On failure the message lists every differing row, expected and actual.
//   EXPECT_TRUE(screenIs(screen, {"    freq:  750", "", "    Esc for menu"}));
::testing::AssertionResult screenIs(const ScreenModel& screen, const std::vector<std::string>& expected);

// Only rows firstRow .. firstRow + expected.size() - 1, the rest of the screen unchecked.
::testing::AssertionResult rowsAre(const ScreenModel& screen, int firstRow,
                                   const std::vector<std::string>& expected);

}  // namespace tonwick::testing
