// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/screen_diff.h"

#include <algorithm>

namespace tonwick {
namespace {

// No place of the screen: a terminal's cursor where it is not known.
constexpr CursorPlace NOWHERE_KNOWN{0, 0};

// The changes to `next` from `shown`, or from a terminal of unknown contents when there is
// no `shown`.
ScreenChanges changesFrom(const ScreenModel* shown, const ScreenModel& next) {
  ScreenChanges changes;
  // Where the terminal's cursor stands as the cells are written.
  CursorPlace terminalCursor = shown != nullptr ? cursorPlaceOf(*shown) : NOWHERE_KNOWN;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      const Cell& cell = next.cell(row, column);
      if (shown != nullptr && shown->cell(row, column) == cell) continue;
      changes.cells.push_back(CellChange{row, column, cell});
      // A terminal's cursor moves on past each cell it writes. Past the last column it
      // waits to wrap, or stands beyond the screen on a wider terminal: column 81, never a
      // place to leave it, so it is placed again.
      terminalCursor = CursorPlace{row, column + 1};
    }
  }
  if (const CursorPlace place = cursorPlaceOf(next); terminalCursor != place) changes.cursorMove = place;
  if (const CursorStyle style = cursorStyleOf(next); shown == nullptr || cursorStyleOf(*shown) != style)
    changes.cursorStyle = style;
  return changes;
}

}  // namespace

CursorPlace cursorPlaceOf(const ScreenModel& screen) {
  const PrintingPosition position = screen.printingPosition();
  return CursorPlace{position.row, std::min(position.column, SCREEN_COLUMNS)};
}

ScreenChanges screenChanges(const ScreenModel& shown, const ScreenModel& next) {
  return changesFrom(&shown, next);
}

ScreenChanges fullDrawing(const ScreenModel& next) { return changesFrom(nullptr, next); }

}  // namespace tonwick
