// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/screen_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/errors/fatal_error.h"
#include "support/screen_text.h"

namespace tonwick {
namespace {

using testing::rowsAre;
using testing::screenIs;

// An item as printText prints it: the fit rule, then character by character.
void printItem(ScreenModel& screen, std::string_view text) {
  // The whole length has to be known before the first character goes out. Once part of " 750 "
  // stood at the end of a row, writeCharacter could only wrap the rest and split the number.
  screen.fitItem(text.size());
  for (char c : text) screen.writeCharacter(static_cast<std::uint8_t>(c));
}

// Skips the fit rule, so control codes mixed into the text act one by one and never count towards
// a length that could move the text to the next row.
void writeAll(ScreenModel& screen, std::string_view text) {
  for (char c : text) screen.writeCharacter(static_cast<std::uint8_t>(c));
}

// ADD_FAILURE only records the failure and does not throw, so it can stand inside the try block.
// An exception of another type is not caught here and fails the whole test.
void expectIllegalFunctionCall(const std::function<void()>& call, const std::string& what) {
  try {
    call();
    ADD_FAILURE() << "accepted: " << what;
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message(), "Illegal function call") << what;
  }
}

// Row r holds the letter 'A' + r - 1 in every column, so moved and kept rows can be told apart.
void fillEveryRow(ScreenModel& screen) {
  // Opens all rows first: under a narrower window left by the caller, moveCursor would refuse the
  // rows outside it.
  screen.resetTextWindow();
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    // Eighty characters leave the row in pending wrap. Placing the cursor explicitly drops that
    // wrap, and since no character follows the last row's eightieth, nothing scrolls.
    screen.moveCursor(row, 1);
    writeAll(screen, std::string(SCREEN_COLUMNS, static_cast<char>('A' + row - 1)));
  }
}

std::string fullRow(char c) { return std::string(SCREEN_COLUMNS, c); }

// The starting window ends at row 24, whereas resetTextWindow opens row 25 as well, so a new
// screen and a reset one are not the same.
TEST(ScreenModel, StartsWithWindowOfRows1To24AndColours7On0) {
  ScreenModel screen;
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 24);
  EXPECT_EQ(screen.attribute(), 0x07);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_FALSE(screen.cursorShown());
}

TEST(ScreenModel, AttributeCombinesBlinkBackgroundAndForeground) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  };
  // The foreground's low four bits stay in place, its bit 16 becomes the blink bit 0x80, and the
  // background's low three bits move up by four. For 31 on 15 that is 0x80 + 0x70 + 0x0F = 0xFF;
  // for 2 on 9, 9 & 7 = 1 gives 0x12.
  const Case cases[] = {
      {7, 1, 0x17},                  // white on blue
      {16, 7, 0xF0},                 // blinking black on light grey
      {31, 15, 0xFF}, {2, 9, 0x12},  // only the low three bits of the background show
      {15, 0, 0x0F},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.setColours(c.foreground, c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground << " on " << c.background;
    screen.writeCharacter('x');
    EXPECT_EQ(screen.cell(1, 1), (Cell{'x', c.attribute}));
  }
}

TEST(ScreenModel, NumberItemAtColumn78StartsOnTheNextRowWhenItDoesNotFit) {
  ScreenModel screen;
  screen.moveCursor(1, 78);
  printItem(screen, " 750 ");  // five characters, three columns left
  // The item's trailing blank is written too, in column 5. It does not show in the expected row,
  // but the cursor column 6 below proves it.
  EXPECT_TRUE(screenIs(screen, {"", " 750"}));
  EXPECT_EQ(screen.cursorColumn(), 6);

  ScreenModel exact;
  exact.moveCursor(1, 78);
  printItem(exact, " 5 ");  // fills columns 78-80 exactly
  EXPECT_TRUE(rowsAre(exact, 1, {std::string(77, ' ') + " 5"}));
  // Column 81 is how printingPosition reports a pending wrap: the row is full, but the move to the
  // next one has not happened yet. cursorRow and cursorColumn report the place where the next
  // character would go instead.
  EXPECT_EQ(exact.printingPosition(), (PrintingPosition{1, 81}));
}

TEST(ScreenModel, TextAtColumn80FitsOnlyWhenItIsOneCharacter) {
  ScreenModel two;
  two.moveCursor(1, 80);
  printItem(two, "ab");
  EXPECT_TRUE(screenIs(two, {"", "ab"}));

  ScreenModel one;
  one.moveCursor(1, 80);
  printItem(one, "a");
  EXPECT_EQ(one.cell(1, 80).character, 'a');
  // Pending wrap: the next character goes to row 2, column 1.
  EXPECT_EQ(one.cursorRow(), 2);
  EXPECT_EQ(one.cursorColumn(), 1);
  printItem(one, "b");
  EXPECT_EQ(one.cell(2, 1).character, 'b');
}

TEST(ScreenModel, RowOfEightyCharactersAndALineEndTakesOneRow) {
  // 0 is not written to the screen here; it selects the endLine() call. The three ways to end a
  // line must each use up the pending wrap, or "next" would land on row 3 after an empty row 2.
  for (std::uint8_t lineEnd : {std::uint8_t{0}, std::uint8_t{13}, std::uint8_t{10}}) {
    ScreenModel screen;
    printItem(screen, fullRow('x'));
    if (lineEnd == 0) {
      screen.endLine();
    } else {
      screen.writeCharacter(lineEnd);
    }
    printItem(screen, "next");
    EXPECT_TRUE(screenIs(screen, {fullRow('x'), "next"})) << "line end by " << int(lineEnd);
  }
}

TEST(ScreenModel, EightyBlanksAndLineEndOnRow3OfWindow1To4DoNotScroll) {
  ScreenModel screen;
  screen.setTextWindow(1, 4);
  printItem(screen, "top");
  screen.moveCursor(3, 1);
  printItem(screen, std::string(80, ' '));
  // The blanks leave the cursor at row 3, column 81, and the line end turns that into row 4,
  // column 1. Had the eightieth blank already moved to row 4, this line end would scroll "top" out
  // of the window.
  screen.endLine();
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{4, 1}));
  EXPECT_TRUE(screenIs(screen, {"top"}));
}

TEST(ScreenModel, AfterTheLastColumnOfTheBottomRowMovingThereOverwritesThatRow) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  screen.moveCursor(13, 1);
  printItem(screen, "above");
  screen.moveCursor(14, 1);
  printItem(screen, fullRow('x'));
  // No row 15 is reported, because the wrap would scroll and the next character would still land
  // on row 14.
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.cursorColumn(), 1);

  // Looks like a move to where the cursor already is, but it cancels the pending wrap. Without it
  // "new" would scroll the window first and "above" would move up to row 12.
  screen.moveCursor(screen.cursorRow(), screen.cursorColumn());
  printItem(screen, "new");
  EXPECT_TRUE(rowsAre(screen, 13, {"above", "new" + fullRow('x').substr(3)}));
}

TEST(ScreenModel, CharacterAfterTheLastColumnOfTheBottomRowScrollsTheWindow) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  printItem(screen, "first");
  screen.moveCursor(14, 1);
  printItem(screen, fullRow('x'));
  printItem(screen, "y");
  // The list starts at row 4, one above the window. "first" has left row 5, the full row has moved
  // from 14 to 13, "y" stands on 14, and row 15 below the window stays empty.
  EXPECT_TRUE(rowsAre(screen, 4, {"", "", "", "", "", "", "", "", "", fullRow('x'), "y", ""}));
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{14, 2}));
}

TEST(ScreenModel, ScrollingKeepsEachCellsAttributeAndBlanksTheBottomRowInTheCurrentOne) {
  ScreenModel screen;
  screen.setTextWindow(1, 3);
  screen.setColours(14, 4);
  writeAll(screen, "one\rtwo\rthree");
  screen.setColours(7, 1);
  // The cursor is on row 3, the window's last, so this line end scrolls. The colours were changed
  // just before it, so the moved cells (0x4E) and the new blank row (0x17) can be told apart.
  screen.endLine();
  EXPECT_TRUE(screenIs(screen, {"two", "three"}));
  EXPECT_EQ(screen.cell(1, 1), (Cell{'t', 0x4E}));
  EXPECT_EQ(screen.cell(2, 5), (Cell{'e', 0x4E}));
  EXPECT_EQ(screen.cell(3, 1), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.cell(3, 80), (Cell{' ', 0x17}));
  EXPECT_EQ(screen.cell(4, 1), Cell{});  // below the window: untouched
}

TEST(ScreenModel, LineEndOnRow25OutsideTheWindowScrollsTheWindow) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  printItem(screen, "lost");
  screen.moveCursor(6, 1);
  printItem(screen, "kept");
  screen.moveCursor(25, 1);
  printItem(screen, "bottom");
  // Row 25 is not part of the window 5-14, so it does not move itself. The line end goes to the
  // window's bottom row and scrolls there: "lost" leaves row 5 and "kept" moves up from row 6.
  screen.endLine();
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{14, 1}));
  EXPECT_TRUE(rowsAre(screen, 5, {"kept"}));
  EXPECT_TRUE(rowsAre(screen, 25, {"bottom"}));
}

TEST(ScreenModel, CursorRowInPendingWrapOnRow25OutsideTheWindowIsTheWindowBottom) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  screen.moveCursor(25, 80);
  printItem(screen, "z");
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST(ScreenModel, MoveCursorTakesRowsOfTheWindowAndRow25Only) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  screen.moveCursor(25, 80);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{25, 80}));
  // An omitted coordinate keeps its present value: column 80 stays from the move before, and the
  // next call keeps row 5.
  screen.moveCursor(5, std::nullopt);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 80}));
  screen.moveCursor(std::nullopt, 3);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 3}));
  expectIllegalFunctionCall([&] { screen.moveCursor(15, 1); }, "row 15 below the window");
  expectIllegalFunctionCall([&] { screen.moveCursor(4, 1); }, "row 4 above the window");
  expectIllegalFunctionCall([&] { screen.moveCursor(0, 1); }, "row 0");
  expectIllegalFunctionCall([&] { screen.moveCursor(26, 1); }, "row 26");
  expectIllegalFunctionCall([&] { screen.moveCursor(5, 0); }, "column 0");
  expectIllegalFunctionCall([&] { screen.moveCursor(std::nullopt, 81); }, "column 81");
  // Six refused moves have left the position as it was, so both coordinates are checked before
  // either is stored. A row taken over from moveCursor(5, 0) would not show here, since it equals
  // the current one, but a column from moveCursor(15, 1) would.
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 3}));
}

TEST(ScreenModel, ClearWindowBlanksTheWindowAndRow25Only) {
  ScreenModel screen;
  fillEveryRow(screen);
  screen.setTextWindow(5, 14);
  screen.setColours(7, 1);
  // setTextWindow has already put the cursor at row 5, column 1. Moving it away makes the last
  // check show that clearWindow itself brings it home.
  screen.moveCursor(9, 40);
  screen.clearWindow();
  std::vector<std::string> expected;
  for (int row = 1; row <= 24; ++row) {
    expected.push_back(row >= 5 && row <= 14 ? "" : fullRow(static_cast<char>('A' + row - 1)));
  }
  EXPECT_TRUE(screenIs(screen, expected));
  EXPECT_EQ(screen.cell(5, 1).attribute, 0x17);
  EXPECT_EQ(screen.cell(25, 80).attribute, 0x17);
  EXPECT_EQ(screen.cell(4, 1).attribute, 0x07);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 1}));
}

TEST(ScreenModel, ControlCharactersActOrShowTheirGlyph) {
  struct Case {
    const char* name;
    std::string written;
    std::string row1;
    std::string row2;
    PrintingPosition after;
  };
  // Tab stops lie eight columns apart, at 1, 9, 17 and so on; from column 76 the next would be 81,
  // which is the pending wrap. In the arrow case "abc" ends at column 4, two lefts lead to 2, X
  // overwrites b, down and Y fill row 2 column 3, and up and right lead to row 1 column 5 for Z.
  const Case cases[] = {
      {"backspace shows a glyph and erases nothing", "ab\x08", "ab\x08", "", {1, 4}},
      {"escape shows a glyph", "\x1b", "\x1b", "", {1, 2}},
      {"codes 0-6 and 14-27 are glyphs", std::string("\x01\x06\x0e\x1a", 4), "\x01\x06\x0e\x1a", "", {1, 5}},
      {"tab from column 1 goes to column 9", "\t", "", "", {1, 9}},
      {"tab in column 9 moves a whole stop", "12345678\t|", "12345678        |", "", {1, 18}},
      {"tab from column 76 reaches the pending wrap",
       std::string(75, '.') + "\tx",
       std::string(80 - 5, '.'),
       "x",
       {2, 2}},
      {"carriage return starts a new row", "ab\rc", "ab", "c", {2, 2}},
      {"line feed starts a new row", "ab\nc", "ab", "c", {2, 2}},
      {"home goes to the window's top row", "ab\rcd\x0bX", "Xb", "cd", {1, 2}},
      {"form feed clears the window", "ab\rcd\x0cX", "X", "", {1, 2}},
      {"cursor left, down, up, right",
       "abc\x1d\x1d"
       "X\x1f"
       "Y\x1e\x1c"
       "Z",
       "aXc Z",
       "  Y",
       {1, 6}},
      {"cursor left from the pending wrap stands on column 79",
       fullRow('-') + "\x1d"
                      "X",
       fullRow('-').substr(0, 78) + "X-",
       "",
       {1, 80}},
      {"cursor up stops at the top row, left at column 1", "\x1e\x1dX", "X", "", {1, 2}},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    writeAll(screen, c.written);
    EXPECT_TRUE(rowsAre(screen, 1, {c.row1, c.row2})) << c.name;
    EXPECT_EQ(screen.printingPosition(), c.after) << c.name;
  }
}

TEST(ScreenModel, CursorMovesStayInsideTheWindow) {
  ScreenModel screen;
  screen.setTextWindow(5, 6);
  writeAll(screen, "\x1f\x1f\x1f");  // down, down, down: stops on row 6
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{6, 1}));
  writeAll(screen, "\x1e\x1e\x1e");
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 1}));
  // Column 80 reached by a move is not the pending wrap at 81, and cursor right must not turn one
  // into the other.
  screen.moveCursor(5, 80);
  writeAll(screen, "\x1c");  // right at column 80 stays
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{5, 80}));
}

TEST(ScreenModel, TabToColumnPrintsBlanksOrStartsANewRow) {
  struct Case {
    const char* name;
    PrintingPosition from;
    int column;
    PrintingPosition to;
  };
  // A target above 80 is reduced by the row width: 85 - 80 = 5. The wrapped target is then
  // compared with the current column as usual, and only a position already past it costs a new
  // row.
  const Case cases[] = {
      {"forward", {1, 1}, 10, {1, 10}},
      {"at the target nothing happens", {1, 10}, 10, {1, 10}},
      {"behind the target: next row", {1, 20}, 10, {2, 10}},
      {"behind column 1: next row", {1, 5}, 1, {2, 1}},
      {"below 1 counts as 1", {1, 1}, -3, {1, 1}},
      {"beyond 80 wraps around", {1, 1}, 85, {1, 5}},
      {"pending wrap is beyond every column", {1, 81}, 80, {2, 80}},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    // moveCursor refuses column 81, so the pending wrap case can only be set up by restoring a
    // position.
    screen.restorePrintingPosition(c.from);
    screen.tabToColumn(c.column);
    EXPECT_EQ(screen.printingPosition(), c.to) << c.name;
  }
  ScreenModel marks;
  printItem(marks, "abc");
  // "abc" ends with the cursor in column 4, so four blanks fill columns 4 to 7 and the bar stands
  // in 8. The cursor is then in 9, past column 2, and the second bar goes to row 2.
  marks.tabToColumn(8);
  printItem(marks, "|");
  marks.tabToColumn(2);
  printItem(marks, "|");
  EXPECT_TRUE(screenIs(marks, {"abc    |", " |"}));
}

TEST(ScreenModel, LongItemContinuesOnTheNextRowAndEmptyItemDoesNothing) {
  ScreenModel screen;
  screen.moveCursor(1, 5);
  // Only 76 columns are left on row 1. The item moves down although it is longer than a full row
  // too, and then wraps as 80 and 20 characters.
  printItem(screen, std::string(100, 'x'));  // does not fit: starts on row 2
  EXPECT_TRUE(screenIs(screen, {"", fullRow('x'), std::string(20, 'x')}));

  ScreenModel pending;
  printItem(pending, fullRow('x'));
  // An empty item must leave even a pending wrap alone; carrying it out here would add a row for
  // nothing.
  printItem(pending, "");
  EXPECT_EQ(pending.printingPosition(), (PrintingPosition{1, 81}));
}

TEST(ScreenModel, RestoredPrintingPositionKeepsThePendingWrap) {
  ScreenModel screen;
  screen.setTextWindow(5, 14);
  printItem(screen, "first");
  screen.moveCursor(14, 1);
  printItem(screen, fullRow('x'));
  // Holds row 14, column 81. Keeping cursorRow and cursorColumn instead would give 14 and 1, and
  // "y" would then overwrite the full row rather than scroll it up.
  const PrintingPosition kept = screen.printingPosition();

  // Another area prints meanwhile, as the header does.
  screen.setTextWindow(1, 4);
  screen.moveCursor(3, 55);
  printItem(screen, " 0: 0.0");
  screen.setTextWindow(5, 14);
  screen.restorePrintingPosition(kept);

  printItem(screen, "y");
  EXPECT_TRUE(rowsAre(screen, 5, {"", "", "", "", "", "", "", "", fullRow('x'), "y"}));
  EXPECT_TRUE(rowsAre(screen, 3, {std::string(54, ' ') + " 0: 0.0"}));
}

TEST(ScreenModel, RestoringAPositionOutsideTheWindowIsRefused) {
  ScreenModel screen;
  screen.setTextWindow(16, 25);
  // A new window starts at its top row, so this is row 16, column 1, which is valid until the
  // window changes.
  const PrintingPosition inCopyWindow = screen.printingPosition();
  screen.setTextWindow(5, 14);
  expectIllegalFunctionCall([&] { screen.restorePrintingPosition(inCopyWindow); }, "row 16 outside 5-14");
  expectIllegalFunctionCall([&] { screen.restorePrintingPosition({5, 82}); }, "column 82");
  expectIllegalFunctionCall([&] { screen.restorePrintingPosition({5, 0}); }, "column 0");
  // The accepted edges: row 25 is allowed outside the window, as for moveCursor, and column 81 is
  // allowed here as the pending wrap.
  screen.restorePrintingPosition({25, 81});
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{25, 81}));
}

TEST(ScreenModel, TextWindowRangesAndWhereTheCursorGoes) {
  ScreenModel screen;
  screen.setTextWindow(3, 3);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{3, 1}));
  printItem(screen, "one row");
  screen.endLine();  // a one-row window scrolls its only row away
  EXPECT_TRUE(screenIs(screen, {}));
  // Resetting also sends the cursor home to row 1; it stood on row 3 after the scroll.
  screen.resetTextWindow();
  EXPECT_EQ(screen.windowTop(), 1);
  EXPECT_EQ(screen.windowBottom(), 25);
  EXPECT_EQ(screen.printingPosition(), (PrintingPosition{1, 1}));
  expectIllegalFunctionCall([&] { screen.setTextWindow(0, 5); }, "top 0");
  expectIllegalFunctionCall([&] { screen.setTextWindow(6, 5); }, "top above bottom");
  expectIllegalFunctionCall([&] { screen.setTextWindow(1, 26); }, "bottom 26");
}

TEST(ScreenModel, CursorShapeRules) {
  ScreenModel screen;
  screen.setCursorShape(1, 30, 31);
  EXPECT_EQ(screen.cursorShape(), (CursorShape{true, 30, 31}));
  screen.setCursorShape(0, std::nullopt, std::nullopt);  // visibility alone keeps the lines
  EXPECT_EQ(screen.cursorShape(), (CursorShape{false, 30, 31}));
  screen.setCursorShape(1, 6, std::nullopt);  // a start alone is both lines
  EXPECT_EQ(screen.cursorShape(), (CursorShape{true, 6, 6}));

  expectIllegalFunctionCall([&] { screen.setCursorShape(2, std::nullopt, std::nullopt); }, "visibility 2");
  expectIllegalFunctionCall([&] { screen.setCursorShape(-1, std::nullopt, std::nullopt); }, "visibility -1");
  // Each refused call has one fault only, so each rule is tested by itself. A stop line needs a
  // start, whereas a start without a stop is enough.
  expectIllegalFunctionCall([&] { screen.setCursorShape(1, std::nullopt, 5); }, "stop without start");
  expectIllegalFunctionCall([&] { screen.setCursorShape(1, 32, std::nullopt); }, "start 32");
  expectIllegalFunctionCall([&] { screen.setCursorShape(1, 0, 32); }, "stop 32");
  EXPECT_EQ(screen.cursorShape(), (CursorShape{true, 6, 6}));
}

TEST(ScreenModel, ColourRanges) {
  ScreenModel screen;
  screen.setColours(31, 15);
  // Leaves 0x00 behind as a marker. If a refused call stored its valid half, such as the
  // foreground 7 of (7, 16), the last check would find a different attribute.
  screen.setColours(0, 0);
  expectIllegalFunctionCall([&] { screen.setColours(32, 0); }, "foreground 32");
  expectIllegalFunctionCall([&] { screen.setColours(7, 16); }, "background 16");
  expectIllegalFunctionCall([&] { screen.setColours(-1, 0); }, "foreground -1");
  EXPECT_EQ(screen.attribute(), 0x00);
}

}  // namespace
}  // namespace tonwick
