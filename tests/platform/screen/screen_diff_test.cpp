// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/screen_diff.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace tonwick {

// Checks that the changes from one ScreenModel to the next are as few as possible and that
// carrying them out gives the next screen. A table compares screenChanges() with changes written
// out by hand, and fullDrawing() is checked cell by cell. The session test then sends changes to a
// RecordingTerminal, which imitates how a terminal's cursor moves, and compares it with the model
// after each step. PrintTo is found by the test framework through its argument's namespace, so it
// has to stay outside the unnamed one.
void PrintTo(const ScreenChanges& changes, std::ostream* out) {
  *out << "cells {";
  // The casts make the values print as numbers; a std::uint8_t would go to the stream as a raw
  // character.
  for (const CellChange& change : changes.cells) {
    *out << " (" << change.row << "," << change.column << ") '" << static_cast<int>(change.cell.character)
         << "' " << static_cast<int>(change.cell.attribute);
  }
  *out << " }";
  if (changes.cursorMove)
    *out << ", cursor to (" << changes.cursorMove->row << "," << changes.cursorMove->column << ")";
  if (changes.cursorStyle) *out << ", cursor style " << static_cast<int>(*changes.cursorStyle);
}

namespace {

void writeText(ScreenModel& screen, std::string_view text) {
  for (const char c : text) screen.writeCharacter(static_cast<std::uint8_t>(c));
}

// The default 0x07 is colour 7 on 0, which the model uses until setColours is called.
Cell cellOf(char character, std::uint8_t attribute = 0x07) {
  return Cell{static_cast<std::uint8_t>(character), attribute};
}

// A menu question on row 3, the cursor after it, hidden as at start-up.
ScreenModel questionScreen() {
  ScreenModel screen;
  screen.moveCursor(3, 1);
  // Six characters from column 1 leave the cursor at (3,7). Cases that write elsewhere go back
  // there when they want no net cursor move.
  writeText(screen, "Menu? ");
  return screen;
}

TEST(ScreenDiff, TheFewestChangesFromOneScreenToTheNext) {
  struct Case {
    const char* name;
    std::function<void(ScreenModel&)> change;
    ScreenChanges expected;
  };
  // The expected braces hold the cells, the cursor move and the cursor style in that order; an
  // empty pair means that no such change is sent.
  const Case cases[] = {
      {"nothing changed", [](ScreenModel&) {}, {}},
      {"the cursor moved away and back",
       [](ScreenModel& s) {
         s.moveCursor(10, 10);
         s.moveCursor(3, 7);
       },
       {}},
      {"a cell written with what it held",
       [](ScreenModel& s) {
         // The colours are still the ones the question was written in, so the cell comes out equal
         // in attribute as well as in character.
         s.moveCursor(3, 1);
         writeText(s, "M");
         s.moveCursor(3, 7);
       },
       {}},
      // Writing a character moves the terminal's cursor on as it moves the model's.
      {"a character typed at the cursor",
       [](ScreenModel& s) { writeText(s, "4"); },
       {{{3, 7, cellOf('4')}}, {}, {}}},
      {"a word typed at the cursor",
       [](ScreenModel& s) { writeText(s, "42"); },
       {{{3, 7, cellOf('4')}, {3, 8, cellOf('2')}}, {}, {}}},
      {"the cursor moved", [](ScreenModel& s) { s.moveCursor(10, 20); }, {{}, CursorPlace{10, 20}, {}}},
      // Drawing the cell leaves the terminal's cursor after it: it goes back to column 7.
      {"a colour change",
       [](ScreenModel& s) {
         // Background 1 and foreground 14 give 1 * 16 + 14 = 0x1E. The letter stays the same, so
         // the attribute alone has to make the cell count as changed.
         s.setColours(14, 1);
         s.moveCursor(3, 1);
         writeText(s, "M");
         s.moveCursor(3, 7);
       },
       {{{3, 1, cellOf('M', 0x1E)}}, CursorPlace{3, 7}, {}}},
      {"a blinking cell",
       [](ScreenModel& s) {
         // 23 is 16 + 7: the 16 turns into the blink bit 0x80 and the 7 stays as the foreground,
         // giving 0x87.
         s.setColours(23, 0);
         writeText(s, "!");
       },
       {{{3, 7, cellOf('!', 0x87)}}, {}, {}}},
      {"two cells in two rows, in reading order",
       [](ScreenModel& s) {
         // Written bottom row first on purpose, as the changes must come out in row order. Drawing
         // then ends after the Z on row 20, while the model's cursor is after the Y, so a move to
         // (2,6) is needed.
         s.moveCursor(20, 1);
         writeText(s, "Z");
         s.moveCursor(2, 5);
         writeText(s, "Y");
       },
       {{{2, 5, cellOf('Y')}, {20, 1, cellOf('Z')}}, CursorPlace{2, 6}, {}}},
      // Past the last column the cursor must be placed again; it shows on column 80.
      {"a character in the last column",
       [](ScreenModel& s) {
         s.moveCursor(5, 80);
         writeText(s, "X");
       },
       {{{5, 80, cellOf('X')}}, CursorPlace{5, 80}, {}}},
      {"the cursor shown for input",
       [](ScreenModel& s) { s.setCursorShownForInput(true); },
       {{}, {}, CursorStyle::Normal}},
      {"the large cursor of insert mode",
       [](ScreenModel& s) { s.setCursorShape(1, 4, 7); },
       {{}, {}, CursorStyle::Block}},
      {"a shape that changes nothing shown", [](ScreenModel& s) { s.setCursorShape(0, 6, 7); }, {}},
      {"the cursor shown and moved, a cell typed",
       [](ScreenModel& s) {
         // The move to (24,1) is not sent: drawing the cell there leaves the terminal's cursor at
         // (24,2), where the model has it too.
         s.setCursorShownForInput(true);
         s.moveCursor(24, 1);
         writeText(s, "y");
       },
       {{{24, 1, cellOf('y')}}, {}, CursorStyle::Normal}},
  };
  const ScreenModel shown = questionScreen();
  for (const Case& c : cases) {
    // A copy, so every case is compared with the same unchanged question screen.
    ScreenModel next = shown;
    c.change(next);
    EXPECT_EQ(screenChanges(shown, next), c.expected) << c.name;
  }
}

TEST(ScreenDiff, ATerminalOfUnknownContentsGetsEverything) {
  ScreenModel next = questionScreen();
  next.setCursorShownForInput(true);
  const ScreenChanges changes = fullDrawing(next);
  ASSERT_EQ(changes.cells.size(), static_cast<std::size_t>(SCREEN_ROWS * SCREEN_COLUMNS));
  for (std::size_t i = 0; i < changes.cells.size(); ++i) {
    const CellChange& change = changes.cells[i];
    // Turns the index back into a place counted from 1: with 80 columns, index 85 is row 2, column
    // 6.
    ASSERT_EQ(change.row, static_cast<int>(i) / SCREEN_COLUMNS + 1) << i;
    ASSERT_EQ(change.column, static_cast<int>(i) % SCREEN_COLUMNS + 1) << i;
    ASSERT_EQ(change.cell, next.cell(change.row, change.column)) << i;
  }
  // Drawing ends in the bottom right cell, after which the terminal's cursor is nowhere known, so
  // the move has to be sent.
  EXPECT_EQ(changes.cursorMove, (CursorPlace{3, 7}));
  EXPECT_EQ(changes.cursorStyle, CursorStyle::Normal);
}

// A terminal as the changes take it: writing a cell moves the cursor on past it, and past
// the last column leaves it nowhere known.
class RecordingTerminal {
 public:
  explicit RecordingTerminal(const ScreenModel& shown)
      : cursor_(cursorPlaceOf(shown)), style_(cursorStyleOf(shown)) {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) at(row, column) = shown.cell(row, column);
    }
  }

  // Cells come first because each of them shifts the cursor; a cursor move applied before them
  // would be lost.
  void carryOut(const ScreenChanges& changes) {
    for (const CellChange& change : changes.cells) {
      at(change.row, change.column) = change.cell;
      // After a cell in the last column the place stays empty. Unless a cursor move follows,
      // differenceFrom() then reports "cursor", which is how a forgotten move shows up.
      cursor_.reset();
      if (change.column < SCREEN_COLUMNS) cursor_ = CursorPlace{change.row, change.column + 1};
    }
    // Applied only when present, since copying an empty move would wipe out the place the last
    // cell left.
    if (changes.cursorMove) cursor_ = changes.cursorMove;
    if (changes.cursorStyle) style_ = *changes.cursorStyle;
  }

  // Empty when the terminal shows the screen; else the first difference.
  std::string differenceFrom(const ScreenModel& screen) const {
    for (int row = 1; row <= SCREEN_ROWS; ++row) {
      for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
        if (at(row, column) != screen.cell(row, column))
          return "cell " + std::to_string(row) + "," + std::to_string(column);
      }
    }
    if (cursor_ != cursorPlaceOf(screen)) return "cursor";
    if (style_ != cursorStyleOf(screen)) return "cursor style";
    return {};
  }

 private:
  Cell& at(int row, int column) {
    // Rows and columns count from 1 and the array from 0: (2,5) is 80 + 4 = index 84. A row or
    // column of 0 is not allowed.
    return cells_[static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + column - 1)];
  }
  const Cell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + column - 1)];
  }

  std::array<Cell, SCREEN_ROWS * SCREEN_COLUMNS> cells_{};
  std::optional<CursorPlace> cursor_;
  CursorStyle style_ = CursorStyle::Hidden;
};

// Counts the differences straight from the two models, without using the code under test, to give
// the least number of cells a drawing needs.
int differingCells(const ScreenModel& a, const ScreenModel& b) {
  int count = 0;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column)
      count += a.cell(row, column) == b.cell(row, column) ? 0 : 1;
  }
  return count;
}

// A session's worth of screens, each drawn from the one before: the terminal ends equal to
// each, with one drawn cell for each cell that differs.
TEST(ScreenDiff, EachScreenOfASessionDrawnFromTheLast) {
  // The order matters: each step works on the screen, window and colours that the steps before it
  // left.
  const std::function<void(ScreenModel&)> steps[] = {
      [](ScreenModel& s) {
        s.setColours(15, 1);
        s.clearWindow();
      },
      [](ScreenModel& s) {
        writeText(s, "Overall wpm  [ 20 ] ? ");
        s.setCursorShownForInput(true);
      },
      [](ScreenModel& s) { writeText(s, "18"); },
      [](ScreenModel& s) {
        s.setCursorShownForInput(false);
        s.endLine();
      },
      [](ScreenModel& s) {
        s.setTextWindow(5, 14);
        s.setColours(14, 0);
        s.clearWindow();
      },
      [](ScreenModel& s) {
        // 180 characters without a line end, so the text has to wrap at column 80 inside the
        // window.
        for (int i = 0; i < 30; ++i) writeText(s, "PARIS ");
      },
      // Rows 5-14 scroll: every row of the window moves up.
      [](ScreenModel& s) {
        // Twelve line ends in a window of ten rows force a scroll wherever the cursor starts.
        for (int i = 0; i < 12; ++i) writeText(s, "CQ\r\n");
      },
      [](ScreenModel& s) {
        s.moveCursor(25, 1);
        // Fills row 25 up to column 80, so the drawing ends with the cursor past the last column.
        writeText(s, std::string(79, '-') + "+");
      },
      [](ScreenModel& s) {
        // Changes the cursor's shape and place but no cell, so the expected cell count is 0.
        s.setCursorShape(1, 2, 7);
        s.moveCursor(14, 40);
      },
      [](ScreenModel& s) {
        s.resetTextWindow();
        s.setColours(7, 0);
        s.clearWindow();
      },
  };
  ScreenModel shown;
  RecordingTerminal terminal(shown);
  terminal.carryOut(fullDrawing(shown));
  int step = 0;
  for (const auto& change : steps) {
    ++step;
    ScreenModel next = shown;
    change(next);
    const ScreenChanges changes = screenChanges(shown, next);
    terminal.carryOut(changes);
    EXPECT_EQ(terminal.differenceFrom(next), "") << "step " << step;
    // The comparison above would also pass if the whole screen were redrawn at each step; this
    // count rules that out.
    EXPECT_EQ(static_cast<int>(changes.cells.size()), differingCells(shown, next)) << "step " << step;
    // Moves on only after both checks, because they need the screen from before the step.
    shown = next;
  }
}

}  // namespace
}  // namespace tonwick
