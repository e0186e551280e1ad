// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace tonwick {

inline constexpr int SCREEN_ROWS = 25;
inline constexpr int SCREEN_COLUMNS = 80;

// One character cell: a code page 437 character and its attribute
// (bit 7 blink, bits 4-6 background, bits 0-3 foreground).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = 0x07;
  bool operator==(const Cell&) const = default;
};

// The exact printing position, pending wrap included: column 81 means the last character
// filled column 80 and the next printable one starts a new row first.
struct PrintingPosition {
  int row = 1;
  int column = 1;
  bool operator==(const PrintingPosition&) const = default;
};

struct CursorShape {
  bool visible = false;
  int startLine = 0;
  int stopLine = 0;
  bool operator==(const CursorShape&) const = default;
};

// The 25 x 80 text screen as a value: cells, cursor, text window and colours. Pure logic;
// every refused argument raises the fatal "Illegal function call".
class ScreenModel {
 public:
  ScreenModel();

  const Cell& cell(int row, int column) const;
  // The characters of one row as code page 437 bytes, 80 of them.
  std::string rowText(int row) const;

  // Cursor queries as the program sees them: in the pending-wrap state the column answers
  // 1 and the row answers the row where the next character will go.
  int cursorRow() const;
  int cursorColumn() const;
  PrintingPosition printingPosition() const { return position_; }
  // Puts back a position taken earlier with printingPosition(), pending wrap included.
  void restorePrintingPosition(PrintingPosition position);
  // Either coordinate may be left out. The row must lie in the text window or be row 25.
  void moveCursor(std::optional<int> row, std::optional<int> column);

  // visible 0 or 1; scan lines 0-31; a start without a stop means both; a stop without a
  // start is refused.
  void setCursorShape(int visible, std::optional<int> startLine, std::optional<int> stopLine);
  const CursorShape& cursorShape() const { return cursorShape_; }
  // The line entry shows the cursor while it reads, whatever the shape says.
  void setCursorShownForInput(bool shown) { cursorShownForInput_ = shown; }
  bool cursorShown() const { return cursorShape_.visible || cursorShownForInput_; }

  void setTextWindow(int top, int bottom);
  void resetTextWindow();
  int windowTop() const { return windowTop_; }
  int windowBottom() const { return windowBottom_; }
  // Blanks the window's rows and row 25 in the current attribute; cursor to the window's
  // top row, column 1.
  void clearWindow();

  // Foreground 0-31 (16-31 blinking), background 0-15 (low three bits shown).
  void setColours(int foreground, int background);
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const;

  // The fit rule: before an item of the given width, a line end when it does not fit in
  // what is left of the row and the cursor is not in column 1.
  void fitItem(std::size_t width);
  // Writes one character at the cursor. Characters 9, 10, 11, 12, 13 and 28-31 act;
  // character 7 (the bell) is the console's business and must not reach here.
  void writeCharacter(std::uint8_t code);
  void endLine();
  void tabToColumn(int column);

  bool operator==(const ScreenModel&) const = default;

 private:
  bool inWindow(int row) const;
  bool rowAllowed(int row) const;
  bool lineEndScrolls() const;
  int rowAfterLineEnd() const;
  void blankRow(int row);
  void scrollWindow();
  void showGlyph(std::uint8_t code);

  std::array<std::array<Cell, SCREEN_COLUMNS>, SCREEN_ROWS> cells_{};
  PrintingPosition position_{};
  CursorShape cursorShape_{};
  bool cursorShownForInput_ = false;
  int windowTop_ = 1;
  int windowBottom_ = 24;
  int foreground_ = 7;
  int background_ = 0;
};

}  // namespace tonwick
