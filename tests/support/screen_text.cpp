// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/screen_text.h"

#include <cstdio>
#include <sstream>

namespace tonwick::testing {
namespace {

// Compares a screen with expected rows and words the differences for GoogleTest. Both public
// checks end in compareRows, which takes the actual rows from screenRows. Expected and actual text
// are trimmed alike, so trailing blanks never count, and bytes are compared raw: legible only
// shapes the failure message.
std::string trimmed(std::string row) {
  const auto last = row.find_last_not_of(' ');
  row.erase(last == std::string::npos ? 0 : last + 1);
  return row;
}

// Bytes that would not print legibly are shown as \xNN, so a stray control code is seen.
std::string legible(const std::string& row) {
  std::string out;
  // Unsigned, so that a byte such as 0xC4 prints as \xC4 and not as a sign-extended negative
  // number.
  for (unsigned char c : row) {
    // A backslash is escaped as well, as \x5C, so a real one can't be mistaken for the start of an
    // escape.
    if (c >= 32 && c < 127 && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      out += escaped;
    }
  }
  return out;
}

::testing::AssertionResult compareRows(const ScreenModel& screen, int firstRow, int lastRow,
                                       const std::vector<std::string>& expected) {
  const std::vector<std::string> actual = screenRows(screen);
  std::ostringstream diff;
  bool same = true;
  for (int row = firstRow; row <= lastRow; ++row) {
    // Screen rows count from 1: with firstRow 5, row 5 is expected[0] but actual[4].
    const std::size_t index = static_cast<std::size_t>(row - firstRow);
    const std::string want = index < expected.size() ? trimmed(expected[index]) : "";
    const std::string& got = actual[static_cast<std::size_t>(row - 1)];
    if (want == got) continue;
    same = false;
    diff << "  row " << row << "\n    expected |" << legible(want) << "|\n    actual   |" << legible(got)
         << "|\n";
  }
  if (same) return ::testing::AssertionSuccess();
  std::ostringstream message;
  message << "screen differs:\n" << diff.str() << "whole screen now:\n";
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    message << (row < 10 ? " " : "") << row << " |" << legible(actual[static_cast<std::size_t>(row - 1)])
            << "\n";
  }
  return ::testing::AssertionFailure() << message.str();
}

}  // namespace

std::vector<std::string> screenRows(const ScreenModel& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) rows.push_back(trimmed(screen.rowText(row)));
  return rows;
}

::testing::AssertionResult screenIs(const ScreenModel& screen, const std::vector<std::string>& expected) {
  // Without this check a 26th expected row would be silently ignored, as the comparison ends at
  // the last screen row.
  if (expected.size() > SCREEN_ROWS) return ::testing::AssertionFailure() << "more than 25 rows expected";
  return compareRows(screen, 1, SCREEN_ROWS, expected);
}

::testing::AssertionResult rowsAre(const ScreenModel& screen, int firstRow,
                                   const std::vector<std::string>& expected) {
  const int lastRow = firstRow + static_cast<int>(expected.size()) - 1;
  // Keeps compareRows from indexing outside the actual rows: three rows from 24 would reach 26 and
  // are refused, two end at 25 and pass.
  if (firstRow < 1 || lastRow > SCREEN_ROWS)
    return ::testing::AssertionFailure() << "rows outside the screen";
  return compareRows(screen, firstRow, lastRow, expected);
}

}  // namespace tonwick::testing
