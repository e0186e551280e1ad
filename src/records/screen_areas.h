// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The practice screen, top to bottom: the header, the characters sent, a divider, the
// user's copy. Every row and column of it is named here and only here.
inline constexpr int HEADER_TOP_ROW = 1;
inline constexpr int HEADER_BOTTOM_ROW = 4;
inline constexpr int ELAPSED_TIME_ROW = 3;
inline constexpr int SEND_WINDOW_TOP_ROW = 5;
inline constexpr int SEND_WINDOW_BOTTOM_ROW = 14;
inline constexpr int DIVIDER_ROW = 15;
inline constexpr int COPY_WINDOW_TOP_ROW = 16;
inline constexpr int COPY_WINDOW_BOTTOM_ROW = 25;

// The copy window's lines, typed or decoded, begin in this column and hold at most
// COPY_LINE_KEYS keys; the key after them goes on at the start of the next line.
inline constexpr int COPY_WINDOW_FIRST_COLUMN = 1;
inline constexpr int COPY_LINE_KEYS = 77;

// The count of a copy line (from 1, raised by each key shown, 1 again after a line end)
// once it has passed COPY_LINE_KEYS: it starts again and the line ends here. Answers
// whether the line ends.
constexpr bool copyLineEnds(int& copyCount) {
  if (copyCount <= COPY_LINE_KEYS) return false;
  copyCount = 1;
  return true;
}

}  // namespace tonwick
