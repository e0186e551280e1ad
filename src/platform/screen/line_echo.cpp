// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/line_echo.h"

#include <algorithm>

namespace tonwick {

LineEcho::LineEcho(ScreenModel& screen)
    : screen_(screen),
      start_(screen.printingPosition()),
      startsInWindow_(start_.row >= screen.windowTop() && start_.row <= screen.windowBottom()) {}

PrintingPosition LineEcho::cellOf(std::size_t index) const {
  // A start in the pending-wrap state (column 81) puts the first character on the next row.
  const std::size_t offset = static_cast<std::size_t>(start_.column - 1) + index;
  return {start_.row + static_cast<int>(offset / SCREEN_COLUMNS),
          static_cast<int>(offset % SCREEN_COLUMNS) + 1};
}

int LineEcho::firstUsableRow() const { return startsInWindow_ ? screen_.windowTop() : start_.row; }
int LineEcho::lastUsableRow() const { return startsInWindow_ ? screen_.windowBottom() : start_.row; }

void LineEcho::makeRoomUpTo(std::size_t index) {
  if (!startsInWindow_) return;  // row 25 outside the window never scrolls
  const int bottom = screen_.windowBottom();
  const int rowsMissing = cellOf(index).row - bottom;
  for (int i = 0; i < rowsMissing; ++i) {
    // A line end on the window's bottom row scrolls the window up by one row.
    screen_.restorePrintingPosition({bottom, 1});
    screen_.endLine();
    --start_.row;
  }
}

bool LineEcho::isDrawable(PrintingPosition cell) const {
  // Rows that scrolled out above the window (a line taller than the window) are gone.
  return cell.row >= firstUsableRow() && cell.row <= lastUsableRow();
}

void LineEcho::show(std::string_view line, std::size_t cursor) {
  const std::size_t drawnLength = std::max(line.size(), shownLength_);
  makeRoomUpTo(std::max(cursor, drawnLength == 0 ? 0 : drawnLength - 1));
  for (std::size_t i = 0; i < drawnLength; ++i) {
    const PrintingPosition cell = cellOf(i);
    if (!isDrawable(cell)) continue;
    screen_.restorePrintingPosition(cell);
    screen_.writeCharacter(i < line.size() ? static_cast<std::uint8_t>(line[i]) : ' ');
  }
  shownLength_ = line.size();

  PrintingPosition cursorCell = cellOf(cursor);
  // Only a line taller than its window, or too long for row 25, has cells off the screen:
  // the cursor then stays on the nearest cell the line still has.
  if (cursorCell.row < firstUsableRow()) cursorCell = {firstUsableRow(), 1};
  if (cursorCell.row > lastUsableRow()) cursorCell = {lastUsableRow(), SCREEN_COLUMNS};
  screen_.restorePrintingPosition(cursorCell);
}

void LineEcho::placeAfter(std::size_t lineLength) {
  if (lineLength == 0) {
    screen_.restorePrintingPosition(start_);
    return;
  }
  const PrintingPosition last = cellOf(lineLength - 1);
  screen_.restorePrintingPosition({std::min(last.row, lastUsableRow()), last.column + 1});
}

}  // namespace tonwick
