// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/cursor_style.h"

namespace tonwick {
namespace {
constexpr int CELL_SCAN_LINES = 16;
constexpr int LARGE_CURSOR_LAST_START_LINE = 4;
}  // namespace

CursorStyle cursorStyleOf(const ScreenModel& screen) {
  if (!screen.cursorShown()) return CursorStyle::Hidden;
  const CursorShape& shape = screen.cursorShape();
  // The start-up shape (0, 0) is the ordinary underline the console starts with.
  if (shape.startLine == 0 && shape.stopLine == 0) return CursorStyle::Normal;
  if (shape.startLine >= CELL_SCAN_LINES) return CursorStyle::Hidden;
  if (shape.startLine <= LARGE_CURSOR_LAST_START_LINE && shape.stopLine > shape.startLine) return CursorStyle::Block;
  return CursorStyle::Normal;
}

}  // namespace tonwick
