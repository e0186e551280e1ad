// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/practice_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "practice/elapsed_time.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::attributeOf;
using testing::MS;
using testing::PracticeRig;
using testing::SECOND;

const std::string ROW_1_START = "    freq:  750                wpm:  5                  cwpm: 15";
// The bytes 0x19 and 0x18 are the screen's down and up arrows. The comma or blank after each also
// ends the hex escape.
const std::string ROW_2 = "    F1\x19, F2\x18                  F3\x19, F4\x18                 F5\x19, F6\x18";
// The help row without the elapsed time, which the tests append where it should be shown.
const std::string HELP = "    Esc for menu, Ctrl-Break to quit, F9 to pause.";
const std::string DIVIDER(80, '-');

TEST(PracticeScreen, HeaderWithTheStartValuesJustAfterTheFirstCharacterStarted) {
  PracticeRig rig;
  rig.useRandomSource(26);
  // At 30 ms the first character is still sounding and has not been printed, so the screen is
  // exactly as the setup left it.
  rig.clock.stopAt(30 * MS);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);

  EXPECT_EQ(rig.rowsText(1, 4), ROW_1_START + "\n" + ROW_2 + "\n" + HELP + "     0: 0.0 MIN:SEC\n" + DIVIDER);
  EXPECT_EQ(rig.cell(2, 7).character, 25);   // down arrow
  EXPECT_EQ(rig.cell(2, 12).character, 24);  // up arrow
  EXPECT_EQ(rig.rows()[14], DIVIDER);
  // Nothing printed yet in the send window, and it is the active window.
  EXPECT_EQ(rig.rowsText(5, 14), std::string(9, '\n'));
  EXPECT_EQ(rig.platform.console.screen().windowTop(), 5);
  EXPECT_EQ(rig.platform.console.screen().windowBottom(), 14);
  EXPECT_EQ(rig.platform.console.screen().printingPosition(), (PrintingPosition{5, 1}));
}

TEST(PracticeScreen, ScreenIsDrawnInTheColoursInForce) {
  PracticeRig rig;
  // Set before the run, because the screen is drawn in whatever colours it finds. The cells
  // checked below lie in the header, the help row and the last column of the lower divider.
  rig.platform.console.setColours(14, 2);
  rig.useRandomSource(26);
  rig.clock.stopAt(30 * MS);
  rig.runPracticeSession();
  EXPECT_EQ(rig.cell(1, 6).attribute, attributeOf(14, 2));
  EXPECT_EQ(rig.cell(3, 60).attribute, attributeOf(14, 2));
  EXPECT_EQ(rig.cell(15, 80).attribute, attributeOf(14, 2));
}

TEST(PracticeScreen, HeaderRedrawErasesTheElapsedTimeAndKeepsThePrintingPosition) {
  PracticeRig rig;
  rig.useRandomSource(26);
  rig.clock.stopAt(30 * MS);
  rig.runPracticeSession();
  Console& console = rig.platform.console;
  // The last character printed filled column 80 of row 14: the next one must scroll.
  console.moveCursor(14, 1);
  console.printText(std::string(80, 'E'));
  const PrintingPosition before = console.printingPosition();
  ASSERT_EQ(before, (PrintingPosition{14, 81}));

  // Called in the most delicate state, with row 14 full and its wrap pending. The header lies
  // outside the send window, so drawing it means leaving that window and restoring column 81
  // afterwards.
  drawHeader(rig.state);

  // An exact match: no trace of the elapsed time may remain behind the help text.
  EXPECT_EQ(rig.rows()[2], HELP);
  EXPECT_EQ(console.printingPosition(), before);
  console.printText("X");
  EXPECT_EQ(rig.rows()[12], std::string(80, 'E'));  // scrolled up by one row
  EXPECT_EQ(rig.rows()[13], "X");
  // The scroll moved rows 5 to 14 only, so the divider above them stays in place.
  EXPECT_EQ(rig.rows()[3], DIVIDER);
}

TEST(PracticeScreen, ElapsedTimeCountsFromTheRunStartAndKeepsThePrintingPosition) {
  PracticeRig rig;
  rig.useRandomSource(26);
  rig.clock.stopAt(30 * MS);
  rig.runPracticeSession();
  Console& console = rig.platform.console;
  console.printText(std::string(80, 'E'));
  // The run started at 0 and stopped at 30 ms, so 83.4 s more make 83.43 s, shown as 1 minute and
  // 23.4 seconds.
  rig.clock.advance(83 * SECOND + 400 * MS);  // 83.43 s after the start

  showElapsedTime(rig.state);

  EXPECT_EQ(rig.rows()[2], HELP + "     1:23.4 MIN:SEC");
  EXPECT_EQ(console.printingPosition(), (PrintingPosition{5, 81}));
  EXPECT_EQ(console.screen().windowTop(), 5);
}

TEST(ElapsedTime, WholeMinutesAndTheSecondsLeft) {
  struct Case {
    float start, now, minutes, seconds;
  };
  // Times are seconds since midnight. From 36000 to 42000 is 6000 s, which gives 100 minutes, as
  // there is no hours part. A smaller "now" means that midnight has passed: from 86340 to 60 is 60
  // s before it and 60 s after it, so 2 minutes.
  const Case cases[] = {
      {36000, 36000, 0, 0},
      {36000, 36083.5f, 1, 23.5f},
      {36000, 42000, 100, 0},
      // The clock starts again at midnight; the run goes on counting up.
      {86399.5f, 0.5f, 0, 1},
      {86340, 60, 2, 0},
  };
  for (const Case& c : cases) {
    const ElapsedTime t = elapsedSince(c.start, c.now);
    EXPECT_FLOAT_EQ(t.minutes, c.minutes) << c.start << " -> " << c.now;
    // Near 86400 neighbouring float values lie about 0.008 apart, so the seconds are compared with
    // a tolerance of 0.01.
    EXPECT_NEAR(t.seconds, c.seconds, 0.01f) << c.start << " -> " << c.now;
  }
}

}  // namespace
}  // namespace tonwick
