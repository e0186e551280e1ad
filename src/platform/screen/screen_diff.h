// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "platform/screen/cursor_style.h"
#include "platform/screen/screen_model.h"

namespace tonwick {

// One cell to draw: its place (row 1-25, column 1-80) and what it shows.
struct CellChange {
  int row = 1;
  int column = 1;
  Cell cell{};
  bool operator==(const CellChange&) const = default;
};

// Where a terminal shows the cursor: row 1-25, column 1-80.
struct CursorPlace {
  int row = 1;
  int column = 1;
  bool operator==(const CursorPlace&) const = default;
};

// What a terminal must draw to go from showing one screen to showing the next: the cells
// that differ, in reading order; then where the cursor goes, only when writing those cells
// has not left it there (a terminal's cursor moves on past each character it writes); and
// the cursor's style, only when it changed.
struct ScreenChanges {
  std::vector<CellChange> cells;
  std::optional<CursorPlace> cursorMove;
  std::optional<CursorStyle> cursorStyle;
  bool empty() const { return cells.empty() && !cursorMove && !cursorStyle; }
  bool operator==(const ScreenChanges&) const = default;
};

// Where the terminal shows the screen's cursor: in the pending-wrap state (column 81) it
// stands on column 80.
CursorPlace cursorPlaceOf(const ScreenModel& screen);

// The changes from a terminal that shows `shown` to one that shows `next`.
ScreenChanges screenChanges(const ScreenModel& shown, const ScreenModel& next);

// Everything of `next`, for a terminal whose contents are not known (at the start, after a
// resize or a notice).
ScreenChanges fullDrawing(const ScreenModel& next);

}  // namespace tonwick
