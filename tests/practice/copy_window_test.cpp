// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;

class CopyWindow : public ::testing::Test {
 protected:
  CopyWindow() { rig.platform.console.setTextWindow(5, 14); }

  // Keys typed since the last step, then one step.
  bool step(const std::string& keys) {
    rig.keys.typeAt(rig.clock.now(), keys);
    return copyWindowStep(rig.state);
  }

  PracticeRig rig;
};

TEST_F(CopyWindow, KeysOfEachStepAndWhereTypingGoesOn) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    std::string row16, row17;
    int copyRow, copyColumn, copyCount;
  };
  const Case cases[] = {
      {"first key at row 16, column 1", {"a"}, "a", "", 16, 2, 2},
      {"a b c backspace shows a b", {"abc\b"}, "ab", "", 16, 3, 3},
      {"the next key lands where c was", {"abc\b", "d"}, "abd", "", 16, 4, 4},
      {"a backspace in the next step erases", {"a", "\b"}, "", "", 16, 1, 1},
      {"two backspaces erase one character", {"abc", "\b\b"}, "ab", "", 16, 3, 2},
      {"a backspace followed by a key erases nothing", {"abc", "\bd"}, "abcd", "", 16, 5, 4},
      {"a backspace at column 1 stays there", {"\b"}, "", "", 16, 1, 1},
      {"80 keys fill 77 columns and 3", {std::string(80, 'k')}, std::string(77, 'k'), "kkk", 17, 4, 4},
      {"the count goes by keys across steps",
       {std::string(70, 'x'), std::string(10, 'y')},
       std::string(70, 'x') + "yyyyyyy",
       "yyy",
       17,
       4,
       4},
      {"Enter starts a new line and the count", {"0123456789\rxy"}, "0123456789", "xy", 17, 3, 3},
  };
  for (const Case& c : cases) {
    PracticeRig fresh;
    fresh.platform.console.setTextWindow(5, 14);
    for (const std::string& keys : c.steps) {
      fresh.keys.typeAt(fresh.clock.now(), keys);
      EXPECT_FALSE(copyWindowStep(fresh.state)) << c.name;
    }
    EXPECT_EQ(fresh.rows()[15], c.row16) << c.name;
    EXPECT_EQ(fresh.rows()[16], c.row17) << c.name;
    EXPECT_EQ(fresh.state.practice.copyRow, c.copyRow) << c.name;
    EXPECT_EQ(fresh.state.practice.copyColumn, c.copyColumn) << c.name;
    EXPECT_EQ(fresh.state.practice.copyCount, c.copyCount) << c.name;
  }
}

TEST_F(CopyWindow, EscShowsTheKeysBeforeItAndLeavesTheRestUnread) {
  rig.platform.console.printText("SENT");
  EXPECT_TRUE(
      step("ab\x1b"
           "cd"));
  EXPECT_EQ(rig.rows()[15], "ab");
  EXPECT_EQ(rig.state.practice.copyColumn, 3);
  EXPECT_EQ(rig.platform.console.screen().windowTop(), 5);
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{5, 5}));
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
  console.printText(std::string(80, 'S'));
  step("q");
  EXPECT_EQ(console.printingPosition(), (PrintingPosition{14, 81}));
  console.printText("T");
  EXPECT_EQ(rig.rows()[12], std::string(80, 'S'));
  EXPECT_EQ(rig.rows()[13], "T");
  EXPECT_EQ(rig.rows()[15], "q");
}

TEST_F(CopyWindow, CursorStaysVisibleWithShape30To31) {
  step("q");
  const CursorShape shape = rig.platform.console.screen().cursorShape();
  EXPECT_TRUE(shape.visible);
  EXPECT_EQ(shape.startLine, 30);
  EXPECT_EQ(shape.stopLine, 31);
  rig.platform.console.printText("MORE");
  EXPECT_EQ(rig.platform.console.screen().cursorShape(), shape);
}

TEST_F(CopyWindow, ExtendedKeysArePrintedAsTheirKeyTexts) {
  rig.keys.pressAt(0, KeyPress::extended(scan::UP));
  copyWindowStep(rig.state);
  EXPECT_EQ(rig.cell(16, 1).character, 0);
  EXPECT_EQ(rig.cell(16, 2).character, 'H');
  EXPECT_EQ(rig.state.practice.copyColumn, 3);
  EXPECT_EQ(rig.state.practice.copyCount, 2);
}

}  // namespace
}  // namespace tonwick
