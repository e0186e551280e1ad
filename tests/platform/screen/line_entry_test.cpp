// SPDX-License-Identifier: GPL-3.0-or-later
// The console's line entry on simulated devices: echo, editing on screen, the line end,
// "Redo from start", and keys that are only captured while it reads.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors/fatal_error.h"
#include "support/console_rig.h"

namespace tonwick {
namespace {

using testing::ConsoleRig;

// Queues key presses on a simulated keyboard, lets Console::readLine consume them, and then checks
// the returned line, the screen rows, the cursor and the beeps. The keys have to be queued before
// the call, since readLine returns only when the entry is over. The function passed to readLine
// decides whether a line is taken or asked for again. What the screen looked like during the entry
// is read from display.frames, which holds the drawn screens in order, so tests count back from
// its end or start at a size noted earlier.
constexpr Nanos MS = 1'000'000;

// Takes the line at the first Enter, for tests that are not about "Redo from start".
const Console::LineCheck ACCEPT_ALL = [](const std::string&) { return true; };

KeyPress extendedKey(std::uint8_t scanCode) { return KeyPress::extended(scanCode); }

class LineEntryTest : public ::testing::Test {
 protected:
  // Built anew for each test, because the test framework makes a new fixture object every time.
  ConsoleRig rig;
};

TEST_F(LineEntryTest, EchoesAfterTheQuestionMarkAndEndsTheLine) {
  rig.console.printText("Name");
  rig.keys.type("hello\r", MS);
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), "hello");
  EXPECT_EQ(rig.row(1), "Name? hello");
  EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{2, 1})) << "column 1 of the row below";
  EXPECT_FALSE(rig.display.frames.back().cursorShown()) << "the cursor is shown only while the entry reads";
}

TEST_F(LineEntryTest, CursorIsShownWhileReadingInTheCurrentColours) {
  rig.console.setColours(7, 1);
  rig.keys.type("ab\r", MS);
  rig.console.readLine(ACCEPT_ALL);
  ASSERT_FALSE(rig.display.frames.empty());
  // The last frame already shows the screen after the line end, with the cursor hidden; the one
  // before it still belongs to the entry.
  const ScreenModel& typing = rig.display.frames[rig.display.frames.size() - 2];
  EXPECT_TRUE(typing.cursorShown());
  EXPECT_EQ(typing.printingPosition(), (PrintingPosition{1, 5})) << "after \"? ab\"";
  // The background stands in the high four bits and the foreground in the low four: 1 * 16 + 7 =
  // 0x17. Columns 3 and 4 hold the typed "ab" after "? ".
  EXPECT_EQ(rig.screen().cell(1, 3).attribute, 0x17);
  EXPECT_EQ(rig.screen().cell(1, 4).attribute, 0x17);
}

TEST_F(LineEntryTest, EditsShowOnTheScreen) {
  struct Case {
    const char* name;
    std::vector<KeyPress> keys;
    std::string row;
  };
  // The cast to unsigned char keeps a character above 127 from turning negative on its way to the
  // key.
  const auto typed = [](std::string_view text) {
    std::vector<KeyPress> presses;
    for (char c : text) presses.push_back(KeyPress::character(static_cast<unsigned char>(c)));
    return presses;
  };
  const auto join = [](std::vector<std::vector<KeyPress>> parts) {
    std::vector<KeyPress> all;
    for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  // In the first row the escape \x1b stops at "x", which is no hex digit, so the text is Esc
  // followed by "xy". In the second, two steps left from the end of "abcd" put the cursor on "c",
  // and backspace takes out the "b".
  const std::vector<Case> cases = {
      {"esc leaves no trace of the longer line", join({typed("abcdef\x1bxy")}), "? xy"},
      {"backspace pulls the rest left",
       join({typed("abcd"), {extendedKey(scan::LEFT), extendedKey(scan::LEFT)}, typed("\b")}), "? acd"},
      {"insert mode pushes the rest right",
       join({typed("ad"), {extendedKey(scan::LEFT), extendedKey(scan::INSERT)}, typed("bc")}), "? abcd"},
      {"ctrl-end erases to the end",
       join({typed("abcdef"), {extendedKey(scan::HOME)}, typed("X"), {extendedKey(scan::CTRL_END)}}), "? X"},
  };
  for (const Case& c : cases) {
    // A rig of its own for each case, so that every entry starts on an empty row 1.
    ConsoleRig caseRig;
    for (const KeyPress& key : c.keys) caseRig.keys.press(key, MS);
    caseRig.keys.type("\r", MS);
    caseRig.console.readLine(ACCEPT_ALL);
    EXPECT_EQ(caseRig.row(1), c.row) << c.name;
  }
}

TEST_F(LineEntryTest, LongLineContinuesOnTheNextRowAndScrollsTheWindow) {
  rig.console.printText("top", true);
  rig.console.moveCursor(24, 1);
  // "? " and the 78 a's fill the 80 columns exactly, so the b's begin in column 1 of the next row
  // and a deletion has to carry one of them back across the row's edge.
  const std::string answer = std::string(78, 'a') + std::string(22, 'b');
  rig.keys.type(answer, MS);
  // Deleting the first character moves the second row's characters up by one.
  rig.keys.press(extendedKey(scan::HOME), MS);
  rig.keys.press(extendedKey(scan::DELETE), MS);
  rig.keys.type("\r", MS);
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), answer.substr(1));
  // Two scrolls: one when the answer needed row 25, one for the line end after it.
  EXPECT_EQ(rig.row(22), "? " + std::string(77, 'a') + "b");
  EXPECT_EQ(rig.row(23), std::string(21, 'b'));
  EXPECT_EQ(rig.row(24), "");
  EXPECT_EQ(rig.row(25), "") << "row 25 lies outside the window";
  EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{24, 1}));
  // The third frame from the end still has the first character: 78 a's after "? ", and all 22 b's
  // below them.
  const ScreenModel& beforeDelete = rig.display.frames[rig.display.frames.size() - 3];
  EXPECT_EQ(ConsoleRig::rowOf(beforeDelete, 23), "? " + std::string(78, 'a'));
  EXPECT_EQ(ConsoleRig::rowOf(beforeDelete, 24), std::string(22, 'b'));
}

TEST_F(LineEntryTest, LineTallerThanItsWindowStaysInsideIt) {
  rig.console.printText("above", true);
  rig.console.setTextWindow(5, 6);
  rig.keys.type(std::string(200, 'z'), MS);
  rig.keys.press(extendedKey(scan::HOME), MS);
  rig.keys.type("A\r", MS);
  // Noted after the printing and the window change, so the loop below looks at frames of the entry
  // and not at those drawn while setting up.
  const std::size_t framesBefore = rig.display.frames.size();
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), "A" + std::string(199, 'z'));
  EXPECT_EQ(rig.row(1), "above");
  for (int row : {2, 3, 4, 7, 25}) EXPECT_EQ(rig.row(row), "") << "row " << row;
  for (std::size_t i = framesBefore; i < rig.display.frames.size(); ++i) {
    const int cursorRow = rig.display.frames[i].printingPosition().row;
    EXPECT_TRUE(cursorRow >= 5 && cursorRow <= 6) << cursorRow;
  }
  // "? " and 200 characters take 202 cells: the last 42 stand on the third row, which the
  // line end after the answer has scrolled to the window's top.
  EXPECT_EQ(rig.row(5), std::string(42, 'z'));
  EXPECT_EQ(rig.row(6), "");
}

TEST_F(LineEntryTest, LineOnRow25OutsideTheWindowKeepsToThatRow) {
  rig.console.printText("above", true);
  rig.console.moveCursor(25, 1);
  rig.keys.type(std::string(100, 'q') + "\r", MS);
  const std::size_t framesBefore = rig.display.frames.size();
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), std::string(100, 'q'));
  // The returned line keeps all 100 characters; 78 of them fit after "? ".
  EXPECT_EQ(rig.row(25), "? " + std::string(78, 'q')) << "row 25 does not scroll; the rest is not shown";
  // Stops one short of the end because the last frame is drawn after the line end, when the entry
  // is over.
  for (std::size_t i = framesBefore; i + 1 < rig.display.frames.size(); ++i) {
    EXPECT_EQ(rig.display.frames[i].printingPosition().row, 25);
  }
  EXPECT_EQ(rig.row(1), "") << "the line end after the answer scrolls the window";
}

TEST_F(LineEntryTest, AnswerFillingTheRowEndsWithOneLineEnd) {
  rig.keys.type(std::string(78, 'x') + "\r", MS);
  rig.console.readLine(ACCEPT_ALL);
  EXPECT_EQ(rig.row(1), "? " + std::string(78, 'x'));
  // The 80th character fills row 1. If wrapping and the line end each moved down a row, the cursor
  // would stand on row 3.
  EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{2, 1}));
}

TEST_F(LineEntryTest, LineHoldsAtMost255CharactersAndBeepsAtMore) {
  rig.keys.type(std::string(256, '7') + "\r", MS);
  // The refused 256th character costs one beep and leaves the entry running, so the Enter after it
  // still ends the line.
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), std::string(255, '7'));
  EXPECT_EQ(rig.display.beeps, 1);
  // 257 cells are three full rows of 80 and 17 more on row 4.
  EXPECT_EQ(rig.row(4), std::string(17, '7')) << "\"? \" and 255 characters take 257 cells";
}

TEST_F(LineEntryTest, KeysWithoutMeaningBeepAndUnarmedFunctionKeysDoNot) {
  rig.keys.press(extendedKey(scan::UP), MS);
  // No handler has been armed for this key, so it is passed over silently and the one beep counted
  // below comes from the Up key.
  rig.keys.press(KeyPress::function(2), MS);
  rig.keys.type("5\r", MS);
  EXPECT_EQ(rig.console.readLine(ACCEPT_ALL), "5");
  EXPECT_EQ(rig.display.beeps, 1);
}

TEST_F(LineEntryTest, RefusedLineGivesRedoFromStartAndANewQuestionMark) {
  rig.console.printText("Count");
  rig.keys.type("1,2\r", MS);
  rig.keys.type("7\r", MS);
  int checks = 0;
  // Runs once for each Enter: "1,2" is turned down for its comma and "7" is taken, which makes two
  // checks.
  const std::string line = rig.console.readLine([&checks](const std::string& typed) {
    ++checks;
    return typed.find(',') == std::string::npos;
  });
  EXPECT_EQ(line, "7");
  EXPECT_EQ(checks, 2);
  EXPECT_EQ(rig.row(1), "Count? 1,2");
  EXPECT_EQ(rig.row(2), "");
  EXPECT_EQ(rig.row(3), "Redo from start");
  EXPECT_EQ(rig.row(4), "? 7") << "only \"? \" again, not the question";
  EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{5, 1}));
}

TEST_F(LineEntryTest, RetryStartsInOverwriteMode) {
  rig.keys.press(extendedKey(scan::INSERT), MS);
  rig.keys.type("x,\r", MS);
  rig.keys.type("ab", MS);
  rig.keys.press(extendedKey(scan::HOME), MS);
  rig.keys.type("c\r", MS);
  // The insert mode switched on before the refused "x," must be gone by the second try: "c" typed
  // over "ab" gives "cb", where insert mode would give "cab".
  EXPECT_EQ(
      rig.console.readLine([](const std::string& typed) { return typed.find(',') == std::string::npos; }),
      "cb");
}

TEST_F(LineEntryTest, InsertModeShowsALargerCursorAndTheProgramShapeComesBack) {
  rig.console.setCursorShape(1, 30, 31);
  rig.keys.press(extendedKey(scan::INSERT), MS);
  rig.keys.type("a\r", MS);
  rig.console.readLine(ACCEPT_ALL);
  bool insertCursorSeen = false;
  for (const ScreenModel& frame : rig.display.frames) {
    const CursorShape& shape = frame.cursorShape();
    // The program's shape spans 31 - 30 = 1, so a difference above 1 can't be that shape and has
    // to come from insert mode.
    if (shape.stopLine - shape.startLine > 1 && frame.cursorShown()) insertCursorSeen = true;
  }
  EXPECT_TRUE(insertCursorSeen);
  EXPECT_EQ(rig.screen().cursorShape(), (CursorShape{true, 30, 31}));
}

TEST_F(LineEntryTest, ArmedKeyDuringTheEntryRunsOnlyAfterItHasReturned) {
  Keyboard::LiveControls live(rig.keyboard);
  int handlerRuns = 0;
  // A starting text that no entry here returns, so a handler that did not run can be told from one
  // that ran while the line was still empty.
  std::string lineWhenHandlerRan = "(not run)";
  std::string line;
  rig.keyboard.armKeyEvent(3, [&] {
    ++handlerRuns;
    lineWhenHandlerRan = line;
  });
  rig.keys.type("1", MS);
  rig.keys.press(KeyPress::function(3), MS);
  rig.keys.press(KeyPress::function(3), MS);
  rig.keys.type("2\r", MS);
  // The line is assigned after readLine has returned. A handler run during the entry would have
  // copied an empty string, which the last check would catch.
  line = rig.console.readLine(ACCEPT_ALL);
  EXPECT_EQ(line, "12") << "the armed key never reaches the line";
  EXPECT_EQ(handlerRuns, 0);
  // Pending key events are run here, which is why the count is still 0 just above.
  rig.keyboard.stepBoundary();
  EXPECT_EQ(handlerRuns, 1) << "two presses before the boundary count once";
  EXPECT_EQ(lineWhenHandlerRan, "12");
}

TEST_F(LineEntryTest, CtrlBreakEndsTheEntryAtOnce) {
  rig.keys.type("12", MS);
  rig.keys.press(KeyPress::breakKey(), MS);
  rig.keys.type("3\r", MS);
  // The keys queued after the break stay out of the line: row 1 ends at "12". The cursor must be
  // hidden again even though the entry is left by an exception.
  EXPECT_THROW(rig.console.readLine(ACCEPT_ALL), BreakRequested);
  EXPECT_EQ(rig.row(1), "? 12");
  EXPECT_FALSE(rig.screen().cursorShown());
}

}  // namespace
}  // namespace tonwick
