// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The practice screen: header on rows 1-4, the characters sent on rows 5-14, a divider
// on row 15, the user's copy on rows 16-25.
inline constexpr int HEADER_TOP_ROW = 1;
inline constexpr int HEADER_BOTTOM_ROW = 4;
inline constexpr int ELAPSED_TIME_ROW = 3;
inline constexpr int SEND_WINDOW_TOP_ROW = 5;
inline constexpr int SEND_WINDOW_BOTTOM_ROW = 14;
inline constexpr int DIVIDER_ROW = 15;
inline constexpr int COPY_WINDOW_TOP_ROW = 16;
inline constexpr int COPY_WINDOW_BOTTOM_ROW = 25;

}  // namespace tonwick
