// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/live_controls.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/screen/number_form.h"
#include "practice/practice_screen.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::PracticeRig;

struct Settings {
  float toneHz, overallWpm, characterWpm;
};

// The handler is called directly, presses times in a row, so no keyboard or running practice is
// involved.
struct Case {
  const char* name;
  void (*handler)(ProgramState&);
  int presses;
  Settings before, after;
};

// The tone moves by 10 Hz and a speed by 1 wpm, and a step past a limit ends on the limit. From
// 750 to 50 takes 70 presses, so the 71st must change nothing; 1.5 - 1 gives 1 rather than 0.5,
// and 49.5 + 1 gives 50. The overall speed may not pass the character speed: at equal speeds F4
// raises both and F5 does nothing.
const Case CASES[] = {
    {"F1 steps down to 50 and stays", lowerTone, 71, {750, 5, 15}, {50, 5, 15}},
    {"F1 one step", lowerTone, 1, {750, 5, 15}, {740, 5, 15}},
    {"F2 one step", raiseTone, 1, {750, 5, 15}, {760, 5, 15}},
    {"F2 stops at 32760", raiseTone, 3, {32740, 5, 15}, {32760, 5, 15}},
    {"F3 lowers the overall speed only", lowerOverallSpeed, 1, {750, 5, 15}, {750, 4, 15}},
    {"F3 keeps 1 wpm", lowerOverallSpeed, 2, {750, 1.5f, 15}, {750, 1, 15}},
    {"F3 below 1 wpm leaves it", lowerOverallSpeed, 1, {750, 0.5f, 15}, {750, 0.5f, 15}},
    {"F4 at 50 leaves 50", raiseOverallSpeed, 1, {750, 50, 50}, {750, 50, 50}},
    {"F4 with equal speeds raises both", raiseOverallSpeed, 1, {750, 12, 12}, {750, 13, 13}},
    {"F4 from 49.5 gives 50", raiseOverallSpeed, 1, {750, 49.5f, 49.5f}, {750, 50, 50}},
    {"F5 at equal speeds changes nothing", lowerCharacterSpeed, 1, {750, 12, 12}, {750, 12, 12}},
    {"F5 above the overall speed", lowerCharacterSpeed, 1, {750, 5, 15}, {750, 5, 14}},
    {"F6 one step", raiseCharacterSpeed, 1, {750, 5, 15}, {750, 5, 16}},
    {"F6 at 50 leaves 50", raiseCharacterSpeed, 1, {750, 5, 50}, {750, 5, 50}},
};

class LiveControls : public ::testing::Test {
 protected:
  // A practice screen as a run leaves it between two characters.
  void setUpScreen(const Settings& s) {
    rig.state.settings.toneHz = s.toneHz;
    rig.state.settings.overallWpm = s.overallWpm;
    rig.state.settings.characterWpm = s.characterWpm;
    setUpPracticeScreen(rig.state);
  }
  PracticeRig rig;
};

TEST_F(LiveControls, EachKeyChangesItsSettingWithinItsLimitsAndRedrawsTheHeader) {
  for (const Case& c : CASES) {
    PracticeRig fresh;
    fresh.state.settings.toneHz = c.before.toneHz;
    fresh.state.settings.overallWpm = c.before.overallWpm;
    fresh.state.settings.characterWpm = c.before.characterWpm;
    setUpPracticeScreen(fresh.state);
    // Three characters put the printing position at row 5, column 4, where it must be again after
    // every redraw of the header.
    fresh.platform.console.printText("ABC");
    for (int i = 0; i < c.presses; ++i) c.handler(fresh.state);

    EXPECT_EQ(fresh.state.settings.toneHz, c.after.toneHz) << c.name;
    EXPECT_EQ(fresh.state.settings.overallWpm, c.after.overallWpm) << c.name;
    EXPECT_EQ(fresh.state.settings.characterWpm, c.after.characterWpm) << c.name;
    const std::string row1 = fresh.rows()[0];
    // The number is compared together with the blanks up to the next label, so a digit left over
    // from a longer number, as when 750 becomes 50, would be noticed.
    EXPECT_EQ(row1.substr(10, 19),
              numberForm(c.after.toneHz) + std::string(19 - numberForm(c.after.toneHz).size(), ' '))
        << c.name << ": " << row1;
    EXPECT_EQ(row1.substr(35, numberForm(c.after.overallWpm).size()), numberForm(c.after.overallWpm))
        << c.name;
    // Nothing follows this number on the row, so comparing the whole rest of the row also catches
    // leftover digits.
    EXPECT_EQ(row1.substr(60), numberForm(c.after.characterWpm)) << c.name;
    EXPECT_EQ(fresh.platform.console.printingPosition(), (PrintingPosition{5, 4})) << c.name;
  }
}

TEST_F(LiveControls, SpeedKeysRecomputeThePlanAndToneKeysLeaveIt) {
  setUpScreen({750, 5, 15});
  // A copy, since the handlers change the plan in the state.
  const TimingPlan start = rig.state.plan;
  raiseTone(rig.state);
  // The tone's pitch has no part in the timing.
  EXPECT_EQ(rig.state.plan.spacingUnit, start.spacingUnit);
  // F3 with the character speed above the overall speed stretches only the gaps.
  lowerOverallSpeed(rig.state);
  EXPECT_EQ(rig.state.plan.ditUnit, start.ditUnit);
  EXPECT_EQ(rig.state.plan.dahBase, start.dahBase);
  EXPECT_GT(rig.state.plan.spacingUnit, start.spacingUnit);
  // A higher character speed means shorter dits.
  raiseCharacterSpeed(rig.state);
  EXPECT_LT(rig.state.plan.ditUnit, start.ditUnit);
}

TEST_F(LiveControls, RowOneShowsAFractionalSpeedAsEntered) {
  setUpScreen({750, 12.5f, 15});
  EXPECT_EQ(rig.rows()[0], "    freq:  750                wpm:  12.5               cwpm: 15");
}

// Keys delivered by the keyboard during a run: the header shows the change, and the next
// request sounds with it.
TEST_F(LiveControls, KeysPressedDuringARunActOnTheNextRequest) {
  rig.useFile("EE");
  // An E is a single dit, so the two characters give two audible tones. The first was already
  // sounding at 750 Hz when the key came, and only the second can take the new tone.
  rig.press(KeyPress::function(2), 20 * MS);  // during the first E
  // Two presses noted before the handler runs act as one, which is why the second tone is 760 Hz
  // and not 770.
  rig.press(KeyPress::function(2), 0);        // noted twice before it runs: counts once
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  const std::vector<ScheduledTone> marks = rig.audio.audibleTones();
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].frequencyHz, 750);
  EXPECT_EQ(marks[1].frequencyHz, 760);
  EXPECT_EQ(rig.rows()[0].substr(4, 11), "freq:  760 ");
  EXPECT_EQ(rig.rows()[4], "EE");
}

TEST_F(LiveControls, KeysOutsideARunDoNothing) {
  rig.useFile("E");
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  rig.press(KeyPress::function(1), 10 * MS);
  rig.keys.type("x");
  // F1 was pressed before x, yet the wait returns x: the function key is not handed over as a key
  // text, and its handler does not run either, as the unchanged tone shows below.
  EXPECT_EQ(rig.platform.keyboard.waitForKey(), "x");
  rig.platform.console.printText("");
  EXPECT_EQ(rig.state.settings.toneHz, 750);
}

}  // namespace
}  // namespace tonwick
