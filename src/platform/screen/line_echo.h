// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/screen/screen_model.h"

namespace tonwick {

// The typed line as it stands on the screen: drawn from where the entry began, row after
// row, in the current colours. A line that needs rows below the window scrolls the window
// up first, and the line's start moves up with it.
class LineEcho {
 public:
  // The line starts at the screen's printing position (the pending-wrap state included).
  explicit LineEcho(ScreenModel& screen);

  // Draws the line from its start, blanks what a longer earlier line left behind, and puts
  // the cursor on the character at the cursor index (0 to line.size()).
  void show(std::string_view line, std::size_t cursor);
  // Leaves the printing position just after the line's last character, so that one line
  // end moves to the row below the answer.
  void placeAfter(std::size_t lineLength);

 private:
  PrintingPosition cellOf(std::size_t index) const;
  // The rows the line may use: the window's, or only row 25 when the line starts there
  // outside the window.
  int firstUsableRow() const;
  int lastUsableRow() const;
  void makeRoomUpTo(std::size_t index);
  bool isDrawable(PrintingPosition cell) const;

  ScreenModel& screen_;
  PrintingPosition start_;
  const bool startsInWindow_;
  std::size_t shownLength_ = 0;
};

}  // namespace tonwick
