// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/screen_areas.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;

// The copy window's first two rows, as indexes of rows().
constexpr std::size_t FIRST_LINE = COPY_WINDOW_TOP_ROW - 1;
// Screen rows count from 1 and rows() from 0, so the row below the top one has the top row's own
// number as its index.
constexpr std::size_t SECOND_LINE = COPY_WINDOW_TOP_ROW;

// Every test starts with the text window set to rows 5 to 14, where the sent text goes. A step
// prints elsewhere on the screen, so the tests can check that this window and its printing
// position come back afterwards.
class CopyWindow : public ::testing::Test {
 protected:
  CopyWindow() { rig.platform.console.setTextWindow(5, 14); }

  // Keys typed since the last step, then one step.
  bool step(const std::string& keys) {
    // The keys are due at the present clock time, so the step finds them waiting without the clock
    // being moved.
    rig.keys.typeAt(rig.clock.now(), keys);
    return copyWindowStep(rig.state);
  }

  PracticeRig rig;
};

TEST_F(CopyWindow, KeysOfEachStepAndWhereTypingGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string firstLine, secondLine;
    int copyLine, copyColumn, copyCount;  // copyLine 0: the copy window's top row
  };
  // Column and count both start at 1 but part ways when backspaces come late. After "abc" both are
  // 4; "\b\b" takes the count down to 2 but erases one character, leaving column 3. With "\bd" the
  // count goes to 3 and back to 4, while the column moves on to 5 because nothing was erased. A
  // line takes 77 keys, so of 80 keys 3 land on the next line and column and count are 4 there.
  const Case cases[] = {
      {"first key at the top row, column 1", {"a"}, "a", "", 0, 2, 2},
      {"a b c backspace shows a b", {"abc\b"}, "ab", "", 0, 3, 3},
      {"the next key lands where c was", {"abc\b", "d"}, "abd", "", 0, 4, 4},
      {"a backspace in the next step erases", {"a", "\b"}, "", "", 0, 1, 1},
      {"two backspaces erase one character", {"abc", "\b\b"}, "ab", "", 0, 3, 2},
      {"a backspace followed by a key erases nothing", {"abc", "\bd"}, "abcd", "", 0, 5, 4},
      {"a backspace at column 1 stays there", {"\b"}, "", "", 0, 1, 1},
      {"80 keys fill 77 columns and 3", {std::string(80, 'k')}, std::string(77, 'k'), "kkk", 1, 4, 4},
      {"the count goes by keys across steps",
       {std::string(70, 'x'), std::string(10, 'y')},
       std::string(70, 'x') + "yyyyyyy",
       "yyy",
       1,
       4,
       4},
      {"Enter starts a new line and the count", {"0123456789\rxy"}, "0123456789", "xy", 1, 3, 3},
  };
  for (const Case& c : cases) {
    // Row, column and count live in the state from step to step, so each case needs a rig of its
    // own.
    PracticeRig fresh;
    fresh.platform.console.setTextWindow(5, 14);
    for (const std::string& keys : c.steps) {
      fresh.keys.typeAt(fresh.clock.now(), keys);
      EXPECT_FALSE(copyWindowStep(fresh.state)) << c.name;
    }
    EXPECT_EQ(fresh.rows()[FIRST_LINE], c.firstLine) << c.name;
    EXPECT_EQ(fresh.rows()[SECOND_LINE], c.secondLine) << c.name;
    EXPECT_EQ(fresh.state.practice.copyRow, COPY_WINDOW_TOP_ROW + c.copyLine) << c.name;
    EXPECT_EQ(fresh.state.practice.copyColumn, c.copyColumn) << c.name;
    EXPECT_EQ(fresh.state.practice.copyCount, c.copyCount) << c.name;
  }
}

TEST_F(CopyWindow, EscShowsTheKeysBeforeItAndLeavesTheRestUnread) {
  rig.platform.console.printText("SENT");
  // The literal is split because a hex escape takes in every hex digit that follows: "\x1bcd"
  // would be read as one character, not as Esc, c and d.
  EXPECT_TRUE(
      step("ab\x1b"
           "cd"));
  EXPECT_EQ(rig.rows()[FIRST_LINE], "ab");
  EXPECT_EQ(rig.state.practice.copyColumn, 3);
  EXPECT_EQ(rig.platform.console.screen().windowTop(), 5);
  // "SENT" filled columns 1 to 4 of row 5, so the next character sent belongs in column 5.
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{5, 5}));
  // Esc ends the step at once, and what was typed after it stays in the keyboard's queue.
  EXPECT_EQ(rig.platform.console.readKeyNoWait(), "c");
}

TEST_F(CopyWindow, WithoutAKeyNothingChanges) {
  const ScreenModel before = rig.platform.console.screen();
  EXPECT_FALSE(copyWindowStep(rig.state));
  EXPECT_TRUE(rig.platform.console.screen() == before);
}

TEST_F(CopyWindow, SendWindowPositionIsPutBackWithItsPendingWrap) {
  Console& console = rig.platform.console;
  console.moveCursor(14, 1);
  // Eighty characters fill the window's bottom row. The position becomes column 81, which means
  // that the wrap waits for the next character to be printed.
  console.printText(std::string(80, 'S'));
  step("q");
  EXPECT_EQ(console.printingPosition(), (PrintingPosition{14, 81}));
  // Only now may the window scroll: the S row moves up to row 13 (index 12) and T opens row 14.
  // Had the step lost the pending wrap, T would land on the wrong cell.
  console.printText("T");
  EXPECT_EQ(rig.rows()[12], std::string(80, 'S'));
  EXPECT_EQ(rig.rows()[13], "T");
  EXPECT_EQ(rig.rows()[FIRST_LINE], "q");
}

TEST_F(CopyWindow, CursorStaysVisibleWithShape30To31) {
  step("q");
  const CursorShape shape = rig.platform.console.screen().cursorShape();
  EXPECT_TRUE(shape.visible);
  EXPECT_EQ(shape.startLine, 30);
  EXPECT_EQ(shape.stopLine, 31);
  // Printing in the send window afterwards must not hide the cursor or change its shape.
  rig.platform.console.printText("MORE");
  EXPECT_EQ(rig.platform.console.screen().cursorShape(), shape);
}

// The key text of an extended key is a NUL followed by the scan code, which for the up arrow is
// 72, the letter H. One press therefore takes two columns (1 to 3) but counts as one key (1 to 2).
TEST_F(CopyWindow, ExtendedKeysArePrintedAsTheirKeyTexts) {
  rig.keys.pressAt(0, KeyPress::extended(scan::UP));
  copyWindowStep(rig.state);
  EXPECT_EQ(rig.cell(COPY_WINDOW_TOP_ROW, 1).character, 0);
  EXPECT_EQ(rig.cell(COPY_WINDOW_TOP_ROW, 2).character, 'H');
  EXPECT_EQ(rig.state.practice.copyColumn, 3);
  EXPECT_EQ(rig.state.practice.copyCount, 2);
}

// The copy noted for scoring follows the screen's lines: a backspace after the line that
// 77 keys filled takes back nothing on the screen and nothing of the copy (noted in
// capitals, as the scoring compares them).
TEST_F(CopyWindow, TheScoredCopyEndsAFullLineAsTheScreenDoes) {
  rig.state.scoring.showResult = true;
  step(std::string(COPY_LINE_KEYS, 'k'));
  step("\b");
  EXPECT_EQ(rig.rows()[FIRST_LINE], std::string(COPY_LINE_KEYS, 'k'));
  EXPECT_EQ(rig.state.copyRecord.copy, std::string(COPY_LINE_KEYS, 'K'));
  // This time the backspace has something to take back, the e that opened the new line, so the
  // copy returns to the full line and no further.
  step("e\b");
  EXPECT_EQ(rig.state.copyRecord.copy, std::string(COPY_LINE_KEYS, 'K'));
}

}  // namespace
}  // namespace tonwick
