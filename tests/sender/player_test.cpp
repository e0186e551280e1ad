// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "sender/compute_timing_plan.h"
#include "sender/element_durations.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;

std::string sevenDigits(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

// Plan values of speed adjust 1.00 at 5 and 15 wpm, weights 1 3 1 (the timing model's
// worked example).
TimingPlan farnsworthPlan() {
  TimingPlan plan;
  plan.stretchRatio = 6.263158f;
  plan.ditUnit = 1.416667f;
  plan.dahBase = 4.25f;
  plan.spacingUnit = 8.872807f;
  return plan;
}

TEST(ElementDurations, FarnsworthWorkedExampleToSevenDigits) {
  const ElementDurations d = elementDurations(farnsworthPlan(), ElementWeights{1, 3, 1, 3, 7, 1});
  EXPECT_EQ(sevenDigits(d.dit), "1.416667");
  EXPECT_EQ(sevenDigits(d.dah), "4.25");
  EXPECT_EQ(sevenDigits(d.elementGap), "1.416667");
  EXPECT_EQ(sevenDigits(d.characterGap), "25.20175");
  EXPECT_EQ(sevenDigits(d.wordGap), "35.49123");
  // What is heard after a character and between words: 3 and 7 spacing units.
  EXPECT_EQ(sevenDigits(d.elementGap + d.characterGap), "26.61842");
  EXPECT_EQ(sevenDigits(d.elementGap + d.characterGap + d.wordGap), "62.10965");
}

TEST(ElementDurations, UnstretchedGapsAreOneThreeAndSevenUnits) {
  TimingPlan plan;
  plan.stretchRatio = 1;
  plan.ditUnit = 1.0625f;
  plan.dahBase = 3.1875f;
  plan.spacingUnit = 1.0625f;
  const ElementDurations d = elementDurations(plan, ElementWeights{1, 3, 1, 3, 7, 1});
  EXPECT_FLOAT_EQ(d.elementGap, 1 * plan.ditUnit);
  EXPECT_FLOAT_EQ(d.characterGap, 2 * plan.ditUnit);
  EXPECT_FLOAT_EQ(d.wordGap, 4 * plan.ditUnit);
  EXPECT_FLOAT_EQ(d.elementGap + d.characterGap, 3 * plan.ditUnit);
}

// The start-up dialogue's largest speed adjust, 771: a word gap at 1 wpm with the shipped
// weights stays within the 65535 units a tone request may last; at 772 it would not.
TEST(ElementDurations, TheLargestSpeedAdjustKeepsAWordGapAtOneWpmWithinATone) {
  const auto wordGapAt = [](float speedAdjust) {
    TrainerSettings settings;
    settings.speedAdjust = speedAdjust;
    settings.overallWpm = 1;
    settings.characterWpm = 1;
    TimingPlan plan;
    const ElementWeights weights{1, 3, 1, 3, 7, 1};
    computeTimingPlan(settings, weights, plan);
    return elementDurations(plan, weights).wordGap;
  };
  EXPECT_LE(wordGapAt(771), 65535);
  EXPECT_GT(wordGapAt(772), 65535);
}

TEST(ElementDurations, WeightsLengthenMarksAndElementGaps) {
  TimingPlan plan = farnsworthPlan();
  plan.markExtra = 0.2833333f;       // w1 = 1.2
  plan.elementGapExtra = 1.416667f;  // w3 = 2
  const ElementDurations d = elementDurations(plan, ElementWeights{1.2f, 3, 2, 3, 7, 1});
  EXPECT_EQ(sevenDigits(d.dit), "1.7");
  EXPECT_EQ(sevenDigits(d.dah), "4.533333");
  EXPECT_EQ(sevenDigits(d.elementGap), "2.833334");
}

int indexOfCode(const SymbolTable& table, const std::string& code) {
  for (int i = 0; i < SYMBOL_COUNT; ++i) {
    if (table.entries[static_cast<std::size_t>(i)].code == code) return i;
  }
  ADD_FAILURE() << "no entry with code " << code;
  return 0;
}

class PlayerTest : public ::testing::Test {
 protected:
  PlayerTest() { rig.state.plan = farnsworthPlan(); }

  std::vector<int> frequencies() const {
    std::vector<int> result;
    for (const ScheduledTone& tone : rig.audio.tones()) result.push_back(tone.frequencyHz);
    return result;
  }

  PracticeRig rig;
};

TEST_F(PlayerTest, EveryMarkIsFollowedByAnElementGapAndTheCharacterByItsGap) {
  struct Case {
    std::string code;
    std::vector<int> expected;
  };
  const int T = 750;
  const int S = SILENT_HZ;
  const Case cases[] = {
      {"...", {T, S, T, S, T, S, S}},
      {"........", {T, S, T, S, T, S, T, S, T, S, T, S, T, S, T, S, S}},
      {"-.--.-", {T, S, T, S, T, S, T, S, T, S, T, S, S}},
  };
  for (const Case& c : cases) {
    PracticeRig fresh;
    fresh.state.plan = farnsworthPlan();
    sendSymbol(fresh.state, indexOfCode(fresh.state.symbols, c.code));
    std::vector<int> heard;
    for (const ScheduledTone& tone : fresh.audio.tones()) heard.push_back(tone.frequencyHz);
    EXPECT_EQ(heard, c.expected) << c.code;
  }
}

TEST_F(PlayerTest, RequestsSoundBackToBackWithTheirOwnLengths) {
  sendSymbol(rig.state, indexOfCode(rig.state.symbols, ".-"));
  sendWordGap(rig.state);
  // In fast ticks (22 x d rounded half to even, plus half of it): dit 1.416667 -> 46,
  // dah 4.25 -> 141, character gap 25.20175 -> 831, word gap 35.49123 -> 1171.
  const std::vector<ScheduledTone> expected = {
      {750, 1, 46},         {SILENT_HZ, 47, 46},   {750, 93, 141},
      {SILENT_HZ, 234, 46}, {SILENT_HZ, 280, 831}, {SILENT_HZ, 1111, 1171},
  };
  EXPECT_EQ(rig.audio.tones(), expected);
}

TEST_F(PlayerTest, TheCharacterStartHookRunsBeforeTheFirstRequest) {
  std::vector<std::size_t> tonesAtStart;
  rig.state.characterStarts = [&] { tonesAtStart.push_back(rig.audio.tones().size()); };
  sendSymbol(rig.state, indexOfCode(rig.state.symbols, "."));
  sendWordGap(rig.state);
  sendSymbol(rig.state, indexOfCode(rig.state.symbols, "-"));
  EXPECT_EQ(tonesAtStart, (std::vector<std::size_t>{0, 4}));
}

// A live control taken while a request waits governs the next request made after it.
TEST_F(PlayerTest, ALiveControlChangesPitchAndLengthsFromTheNextRequestOn) {
  Keyboard::LiveControls live(rig.platform.keyboard);
  rig.platform.keyboard.armKeyEvent(2, [this] { rig.state.settings.toneHz = 800; });
  rig.platform.keyboard.armKeyEvent(4, [this] { rig.state.plan.ditUnit = 2; });
  // During the first dit of "..." (ticks 1-46, about 1.7 ms to 80 ms).
  rig.keys.pressAt(20 * testing::MS, KeyPress::function(2));
  rig.keys.pressAt(20 * testing::MS, KeyPress::function(4));
  sendSymbol(rig.state, indexOfCode(rig.state.symbols, "..."));

  std::vector<ScheduledTone> tones = rig.audio.tones();
  ASSERT_EQ(tones.size(), 7u);
  // The second dit was made before the keys were taken (it waited for the first to
  // end); its gap picks up the first handler, the third dit both.
  EXPECT_EQ(tones[0].frequencyHz, 750);
  EXPECT_EQ(tones[2].frequencyHz, 750);
  EXPECT_EQ(tones[4].frequencyHz, 800);
  EXPECT_EQ(tones[2].lengthTicks, 46);
  EXPECT_EQ(tones[3].lengthTicks, 46);  // one handler per step boundary: F4 comes next
  EXPECT_EQ(tones[4].lengthTicks, 66);  // 2 units: n = 44, 66 ticks
}

}  // namespace
}  // namespace tonwick
