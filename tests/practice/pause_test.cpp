// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/pause.h"

#include <gtest/gtest.h>

#include <string>

#include "practice/practice_screen.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::attributeOf;
using testing::MS;
using testing::PracticeRig;
using testing::SECOND;

const std::string DIVIDER(80, '-');
const std::string BANNER_ROW = std::string(22, '-') + " Press any key to continue " + std::string(31, '-');

class Pause : public ::testing::Test {
 protected:
  Pause() {
    setUpPracticeScreen(rig.state);
    rig.platform.console.printText("PARIS");
  }
  PracticeRig rig;
};

TEST_F(Pause, BannerBlinksBlackOnLightGreyUntilAKeyComes) {
  rig.keys.typeAt(2 * SECOND, "q");
  rig.clock.stopAt(1 * SECOND);
  ASSERT_EQ(rig.runUntilDone([&] { pausePractice(rig.state); }), PracticeRig::Ended::Stopped);
  EXPECT_EQ(rig.rows()[3], BANNER_ROW);
  for (int column = 23; column <= 49; ++column) {
    EXPECT_EQ(rig.cell(4, column).attribute, attributeOf(16, 7)) << column;
  }
  EXPECT_EQ(rig.cell(4, 22).attribute, attributeOf(7, 0));
  EXPECT_EQ(rig.cell(4, 50).attribute, attributeOf(7, 0));
}

TEST_F(Pause, AfterTheKeyTheDividerIsBackAndTheColoursAreLightGreyOnBlue) {
  rig.keys.typeAt(2 * SECOND, "q");
  ASSERT_EQ(rig.runUntilDone([&] { pausePractice(rig.state); }), PracticeRig::Ended::Returned);
  EXPECT_EQ(rig.clock.now(), 2 * SECOND);
  EXPECT_EQ(rig.rows()[3], DIVIDER);
  EXPECT_EQ(rig.cell(4, 23).attribute, attributeOf(7, 1));
  EXPECT_EQ(rig.cell(4, 22).attribute, attributeOf(7, 0));
  EXPECT_EQ(rig.platform.console.screen().foreground(), 7);
  EXPECT_EQ(rig.platform.console.screen().background(), 1);
  // The key was consumed, and the send window goes on where it was.
  EXPECT_EQ(rig.platform.console.readKeyNoWait(), "");
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{5, 6}));
  rig.platform.console.printText("X");
  EXPECT_EQ(rig.rows()[4], "PARISX");
  EXPECT_EQ(rig.cell(5, 6).attribute, attributeOf(7, 1));
}

TEST_F(Pause, EscAndUnarmedExtendedKeysEndThePauseOnly) {
  for (const KeyPress& key :
       {KeyPress::character(27), KeyPress::extended(scan::UP), KeyPress::function(10)}) {
    PracticeRig fresh;
    setUpPracticeScreen(fresh.state);
    fresh.keys.pressAt(1 * SECOND, key);
    ASSERT_EQ(fresh.runUntilDone([&] { pausePractice(fresh.state); }), PracticeRig::Ended::Returned);
    EXPECT_EQ(fresh.clock.now(), 1 * SECOND);
    EXPECT_EQ(fresh.platform.console.readKeyNoWait(), "");
  }
}

// In a run: "q" is waiting when F9 is taken, so that pause ends at once and "q" never
// reaches the copy window; F4 pressed during the second pause runs once "z" has ended it
// and the send window is back; Esc in the copy window ends the run.
void scriptTwoPauses(PracticeRig& run) {
  run.useRandomSource(26);
  run.keys.typeAt(100 * MS, "q");
  run.keys.pressAt(100 * MS, KeyPress::function(9));
  run.keys.pressAt(3 * SECOND, KeyPress::function(9));
  run.keys.pressAt(4 * SECOND, KeyPress::function(4));
  run.keys.typeAt(5 * SECOND, "z");
  run.keys.typeAt(10 * SECOND, "\x1b");
}

TEST(PauseInARun, ASpeedKeyDuringThePauseWaitsForIt) {
  PracticeRig run;
  scriptTwoPauses(run);
  run.clock.stopAt(4500 * MS);
  ASSERT_EQ(run.runPracticeSession(), PracticeRig::Ended::Stopped);
  EXPECT_EQ(run.rows()[3], BANNER_ROW);
  EXPECT_EQ(run.state.settings.overallWpm, 5);
  EXPECT_EQ(run.rows()[15], "");
}

TEST(PauseInARun, KeysEndPausesOnlyAndHeldKeysRunAfterwards) {
  PracticeRig run;
  scriptTwoPauses(run);
  // A pause that waited for "z" would leave the second one waiting for ever.
  ASSERT_EQ(run.runPracticeSession(), PracticeRig::Ended::Returned);
  EXPECT_EQ(run.state.settings.overallWpm, 6);
  EXPECT_EQ(run.rows()[0].substr(29, 10), " wpm:  6  ");
  EXPECT_EQ(run.rows()[3], DIVIDER);
  EXPECT_EQ(run.rows()[15], "");
  EXPECT_NE(run.rows()[4], "");
}

}  // namespace
}  // namespace tonwick
