// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sender/compute_timing_plan.h"
#include "support/fatal_message.h"

namespace tonwick {
namespace {

using testing::fatalMessageOf;

// Seven significant digits, the precision the program shows its numbers with.
std::string sevenDigits(float value) {
  // %.7g drops trailing zeros, so 4.25 stays "4.25" and an exact 1 comes out as "1". A long float
  // in this form, such as -1.175494e-38, takes 13 characters, well within the buffer.
  char text[32];
  std::snprintf(text, sizeof text, "%.7g", value);
  return text;
}

// Returned by value, so a test can change a weight in its own copy and leave the other tests'
// weights alone.
ElementWeights standardWeights() {
  ElementWeights weights;
  weights.markWeight = 1;
  weights.dahLength = 3;
  weights.elementSpace = 1;
  weights.characterSpace = 3;
  weights.wordSpace = 7;
  weights.keyPort = 1;
  return weights;
}

TEST(TimingPlan, MatchesTheWorkedFarnsworthRows) {
  // The worked rows of the timing model, at the standard weights 1, 3, 1.
  struct Row {
    float speedAdjust, overallWpm, characterWpm;
    // computeTimingPlan writes a raised character speed back into the settings: the third row goes
    // in with 10 and comes out with its overall speed, 20.
    float characterWpmAfter;
    // Kept as text because the comparison is on the seven digits shown. Single-precision rounding
    // is visible there: 21.25 x 0.84 / 18 is 0.99166667, yet the second row expects 0.9916666.
    const char *plainSpacing, *stretchedSpacing, *stretchRatio, *ditUnit, *dahBase, *spacingUnit;
  };
  // In the first row the spacings are 22.8 / 15 = 1.52 and 60 / 5 - 37.2 / 15 = 9.52, with the
  // ratio 6.263158. The dit of 21.25 / 15 = 1.416667 times that ratio gives the spacing unit
  // 8.872807. In the second row speedAdjust scales the dit but not the two spacings.
  const Row rows[] = {
      {1.00f, 5, 15, 15, "1.52", "9.52", "6.263158", "1.416667", "4.25", "8.872807"},
      {0.84f, 13, 18, 18, "1.266667", "2.548718", "2.012146", "0.9916666", "2.975", "1.995378"},
      {1.00f, 20, 10, 20, "1.14", "1.14", "1", "1.0625", "3.1875", "1.0625"},
  };
  for (const auto& row : rows) {
    TrainerSettings settings;
    settings.speedAdjust = row.speedAdjust;
    settings.overallWpm = row.overallWpm;
    settings.characterWpm = row.characterWpm;
    TimingPlan plan;
    computeTimingPlan(settings, standardWeights(), plan);
    const std::string where = "a " + sevenDigits(row.speedAdjust) + ", s " + sevenDigits(row.overallWpm) +
                              ", c " + sevenDigits(row.characterWpm);
    EXPECT_EQ(settings.characterWpm, row.characterWpmAfter) << where;
    EXPECT_EQ(sevenDigits(plan.plainSpacing), row.plainSpacing) << where;
    EXPECT_EQ(sevenDigits(plan.stretchedSpacing), row.stretchedSpacing) << where;
    EXPECT_EQ(sevenDigits(plan.stretchRatio), row.stretchRatio) << where;
    EXPECT_EQ(sevenDigits(plan.ditUnit), row.ditUnit) << where;
    EXPECT_EQ(sevenDigits(plan.dahBase), row.dahBase) << where;
    EXPECT_EQ(sevenDigits(plan.spacingUnit), row.spacingUnit) << where;
    // An extra measures how far its weight departs from 1, so the standard weights must give
    // exactly 0.
    EXPECT_EQ(plan.markExtra, 0) << where;
    EXPECT_EQ(plan.elementGapExtra, 0) << where;
  }
}

TEST(TimingPlan, AMarkWeightAboveOneLengthensEveryMark) {
  TrainerSettings settings;  // 1.00, 5 and 15 wpm
  ElementWeights weights = standardWeights();
  weights.markWeight = 1.2f;
  TimingPlan plan;
  computeTimingPlan(settings, weights, plan);
  // 0.2 x 1.416667 = 0.2833333 with decimal weights; the file's 1.2 is stored as the single
  // 1.20000005, and that carries into the seventh digit.
  EXPECT_EQ(sevenDigits(plan.markExtra), "0.2833334");
  EXPECT_EQ(sevenDigits(plan.ditUnit + plan.markExtra), "1.7");
  EXPECT_EQ(sevenDigits(plan.dahBase + plan.markExtra), "4.533333");
}

TEST(TimingPlan, WithoutStretchingTheRatioIsExactlyOneAndASlowCharacterSpeedIsRaised) {
  struct Speeds {
    float overallWpm, characterWpm;
  };
  // Three pairs have equal speeds; 23 / 11 and 50 / 1 ask for characters slower than the overall
  // speed and are raised to it, which again leaves nothing to stretch.
  for (const Speeds speeds : {Speeds{7, 7}, Speeds{13, 13}, Speeds{29, 29}, Speeds{23, 11}, Speeds{50, 1}}) {
    TrainerSettings settings;
    settings.overallWpm = speeds.overallWpm;
    settings.characterWpm = speeds.characterWpm;
    TimingPlan plan;
    computeTimingPlan(settings, standardWeights(), plan);
    const std::string where = sevenDigits(speeds.overallWpm) + " / " + sevenDigits(speeds.characterWpm);
    EXPECT_EQ(settings.characterWpm, speeds.overallWpm) << where;
    // Compared as floats, not as seven digits: a ratio off by its last bit would make the spacing
    // unit differ from the dit.
    EXPECT_EQ(plan.stretchRatio, 1.0f) << where;
    EXPECT_EQ(plan.spacingUnit, plan.ditUnit) << where;
    EXPECT_EQ(plan.ditUnit, 21.25f / speeds.overallWpm) << where;
  }
}

TEST(TimingPlan, OnlyTheSpacingDependsOnTheOverallSpeed) {
  ElementWeights weights = standardWeights();
  weights.markWeight = 0.8f;
  weights.elementSpace = 1.5f;
  TimingPlan slow, fast;
  TrainerSettings settings;
  // 20 is above both overall speeds below, so neither call raises it and the same settings object
  // can serve for both plans.
  settings.characterWpm = 20;
  settings.overallWpm = 8;
  computeTimingPlan(settings, weights, slow);
  settings.overallWpm = 16;
  computeTimingPlan(settings, weights, fast);

  EXPECT_EQ(slow.ditUnit, fast.ditUnit);
  EXPECT_EQ(slow.dahBase, fast.dahBase);
  EXPECT_EQ(slow.markExtra, fast.markExtra);
  EXPECT_EQ(slow.elementGapExtra, fast.elementGapExtra);
  EXPECT_LT(slow.markExtra, 0) << "a mark weight below 1 shortens the marks";
  EXPECT_GT(slow.elementGapExtra, 0);
  EXPECT_GT(fast.stretchRatio, 1);
  EXPECT_GT(slow.stretchRatio, fast.stretchRatio);
  EXPECT_GT(slow.spacingUnit, fast.spacingUnit);
}

// The two cases differ only in the character speed. With 0 and 0 the speeds are equal, and the
// expected message changes from a division fault to an overflow.
TEST(TimingPlan, ZeroSpeedsAreTheFloatingPointFaultsOfTheProgram) {
  struct Case {
    float overallWpm, characterWpm;
    const char* message;
  };
  const Case cases[] = {
      {0, 15, "Division by zero"},
      {0, 0, "Overflow"},
  };
  for (const auto& c : cases) {
    TrainerSettings settings;
    settings.overallWpm = c.overallWpm;
    settings.characterWpm = c.characterWpm;
    TimingPlan plan;
    EXPECT_EQ(fatalMessageOf([&] { computeTimingPlan(settings, standardWeights(), plan); }), c.message)
        << c.overallWpm << " / " << c.characterWpm;
  }
}

}  // namespace
}  // namespace tonwick
