// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/screen_model.h"

#include <algorithm>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

// Column 81 is the pending-wrap state: the last character filled column 80.
constexpr int PENDING_WRAP_COLUMN = SCREEN_COLUMNS + 1;
constexpr int TAB_STOP_COLUMNS = 8;
constexpr int LAST_SCAN_LINE = 31;

constexpr std::uint8_t BELL = 7;
constexpr std::uint8_t TAB = 9;
constexpr std::uint8_t LINE_FEED = 10;
constexpr std::uint8_t HOME = 11;
constexpr std::uint8_t FORM_FEED = 12;
constexpr std::uint8_t CARRIAGE_RETURN = 13;
constexpr std::uint8_t CURSOR_RIGHT = 28;
constexpr std::uint8_t CURSOR_LEFT = 29;
constexpr std::uint8_t CURSOR_UP = 30;
constexpr std::uint8_t CURSOR_DOWN = 31;

// The setters call this before they change a field, so a refused call leaves the model as it was.
[[noreturn]] void refuse() { raiseFatal("Illegal function call"); }

}  // namespace

ScreenModel::ScreenModel() = default;

// Rows and columns count from 1. A place outside the screen makes at() throw std::out_of_range:
// row 0 becomes a huge index in the cast.
const Cell& ScreenModel::cell(int row, int column) const {
  return cells_.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  for (const Cell& c : cells_.at(static_cast<std::size_t>(row - 1)))
    text.push_back(static_cast<char>(c.character));
  return text;
}

bool ScreenModel::inWindow(int row) const { return row >= windowTop_ && row <= windowBottom_; }

// Row 25 may be used even when the text window ends above it, as the default window of rows 1-24
// does.
bool ScreenModel::rowAllowed(int row) const { return inWindow(row) || row == SCREEN_ROWS; }

// The bottom row scrolls in place; so does row 25 below the window, which first moves to
// the window's bottom row.
bool ScreenModel::lineEndScrolls() const {
  return !inWindow(position_.row) || position_.row == windowBottom_;
}

// With window rows 1-24, row 10 leads to row 11, while rows 24 and 25 both lead to row 24, which
// the scroll has to free.
int ScreenModel::rowAfterLineEnd() const { return lineEndScrolls() ? windowBottom_ : position_.row + 1; }

// Answers where the next character will go without moving anything. At row 10, column 81 the
// answer is row 11; at row 24 of a 1-24 window it is still 24, because the scroll has not happened
// yet.
int ScreenModel::cursorRow() const {
  return position_.column == PENDING_WRAP_COLUMN ? rowAfterLineEnd() : position_.row;
}

int ScreenModel::cursorColumn() const {
  return position_.column == PENDING_WRAP_COLUMN ? 1 : position_.column;
}

void ScreenModel::restorePrintingPosition(PrintingPosition position) {
  // Column 81 is accepted here but not in moveCursor, so that a saved pending wrap can be put
  // back. The row is checked against the window as it is now, not as it was when the position was
  // taken.
  if (!rowAllowed(position.row) || position.column < 1 || position.column > PENDING_WRAP_COLUMN) refuse();
  position_ = position;
}

void ScreenModel::moveCursor(std::optional<int> row, std::optional<int> column) {
  if (row && !rowAllowed(*row)) refuse();
  if (column && (*column < 1 || *column > SCREEN_COLUMNS)) refuse();
  // A coordinate left out stays exactly as it is, a pending wrap included.
  if (row) position_.row = *row;
  // Setting a column ends a pending wrap without a line end: the cursor stays on the same row.
  if (column) position_.column = *column;
}

void ScreenModel::setCursorShape(int visible, std::optional<int> startLine, std::optional<int> stopLine) {
  const auto scanLineOk = [](std::optional<int> line) {
    return !line || (*line >= 0 && *line <= LAST_SCAN_LINE);
  };
  if (visible != 0 && visible != 1) refuse();
  if (stopLine && !startLine) refuse();
  if (!scanLineOk(startLine) || !scanLineOk(stopLine)) refuse();
  cursorShape_.visible = visible == 1;
  // Without a start line only the visibility changes, and both scan lines keep their values.
  if (startLine) {
    cursorShape_.startLine = *startLine;
    cursorShape_.stopLine = stopLine.value_or(*startLine);
  }
}

void ScreenModel::setTextWindow(int top, int bottom) {
  if (top < 1 || top > bottom || bottom > SCREEN_ROWS) refuse();
  windowTop_ = top;
  windowBottom_ = bottom;
  position_ = {top, 1};
}

void ScreenModel::resetTextWindow() { setTextWindow(1, SCREEN_ROWS); }

void ScreenModel::blankRow(int row) {
  // Blanks take the colours set at this moment, so a colour change shows in rows cleared or
  // scrolled in after it.
  for (Cell& c : cells_[static_cast<std::size_t>(row - 1)]) c = Cell{' ', attribute()};
}

void ScreenModel::clearWindow() {
  for (int row = windowTop_; row <= windowBottom_; ++row) blankRow(row);
  blankRow(SCREEN_ROWS);
  position_ = {windowTop_, 1};
}

void ScreenModel::setColours(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) refuse();
  foreground_ = foreground;
  background_ = background;
}

std::uint8_t ScreenModel::attribute() const {
  // Foreground 31 on background 9 gives 0x9F: blink 0x80, background 9 & 7 = 1 in bits 4-6, and
  // foreground 15 in the low bits.
  const int blink = foreground_ >= 16 ? 0x80 : 0;
  return static_cast<std::uint8_t>(blink | (background_ & 0x07) << 4 | (foreground_ & 0x0F));
}

void ScreenModel::fitItem(std::size_t width) {
  if (width == 0 || position_.column == 1) return;
  // At column 75 six columns are left, so an item of width 6 stays and one of width 7 moves to the
  // next line. In the pending wrap none are left. An item wider than a row still starts in column
  // 1 and wraps as it is written.
  const std::size_t columnsLeft = static_cast<std::size_t>(PENDING_WRAP_COLUMN - position_.column);
  if (columnsLeft < width) endLine();
}

void ScreenModel::scrollWindow() {
  for (int row = windowTop_; row < windowBottom_; ++row) {
    // The index without -1 is the row below. Copying from the top down reads each row before it is
    // overwritten; a window of one row copies nothing and is only blanked.
    cells_[static_cast<std::size_t>(row - 1)] = cells_[static_cast<std::size_t>(row)];
  }
  blankRow(windowBottom_);
}

void ScreenModel::endLine() {
  // Must be read before position_ changes. A move from row 23 to row 24 would otherwise look like
  // a line end on the bottom row and scroll.
  const bool scrolls = lineEndScrolls();
  position_ = {rowAfterLineEnd(), 1};
  if (scrolls) scrollWindow();
}

void ScreenModel::showGlyph(std::uint8_t code) {
  // The wrap waits for the next glyph, so filling column 80 of the bottom row does not scroll by
  // itself.
  if (position_.column == PENDING_WRAP_COLUMN) endLine();
  cells_[static_cast<std::size_t>(position_.row - 1)][static_cast<std::size_t>(position_.column - 1)] =
      Cell{code, attribute()};
  ++position_.column;
}

void ScreenModel::writeCharacter(std::uint8_t code) {
  switch (code) {
    case BELL:
      // The console waits for silence and beeps; nothing shows on the screen.
      return;
    case TAB:
      // Writes at least one blank: column 1 goes to 9, and 9 goes to 17. From column 73 it stops
      // in the pending wrap, since 80 is a multiple of 8.
      do {
        showGlyph(' ');
      } while ((position_.column - 1) % TAB_STOP_COLUMNS != 0);
      return;
    case LINE_FEED:
    case CARRIAGE_RETURN:
      // Both codes do the same, so a carriage return followed by a line feed ends two lines. From
      // the pending wrap one code makes one line end, with no blank row between.
      endLine();
      return;
    case HOME:
      position_ = {windowTop_, 1};
      return;
    case FORM_FEED:
      clearWindow();
      return;
    case CURSOR_RIGHT:
      // Stops at column 80 and leaves a pending wrap as it is.
      if (position_.column < SCREEN_COLUMNS) ++position_.column;
      return;
    case CURSOR_LEFT:
      // From the pending wrap the visible cursor stands on column 80.
      position_.column =
          position_.column == PENDING_WRAP_COLUMN ? SCREEN_COLUMNS - 1 : std::max(1, position_.column - 1);
      return;
    case CURSOR_UP:
      // Up and down keep the column, a pending wrap included, and do nothing on row 25 when it
      // lies below the window.
      if (inWindow(position_.row) && position_.row > windowTop_) --position_.row;
      return;
    case CURSOR_DOWN:
      if (inWindow(position_.row) && position_.row < windowBottom_) ++position_.row;
      return;
    default:
      showGlyph(code);
  }
}

void ScreenModel::tabToColumn(int column) {
  // Columns past 80 wrap around and those below 1 count as 1: 85 becomes 5, 0 becomes 1. The
  // target is never column 81, so the loop below never has to cross a row end.
  const int target = (std::max(column, 1) - 1) % SCREEN_COLUMNS + 1;
  if (position_.column == target) return;
  // The pending wrap lies beyond every column.
  if (position_.column > target) endLine();
  while (position_.column < target) showGlyph(' ');
}

}  // namespace tonwick
