// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/call_answers.h"

#include <gtest/gtest.h>

namespace tonwick {
namespace {

TEST(CallAnswers, AnAnswerMatchesInEitherCaseWithBlanksAround) {
  struct Case {
    const char* typed;
    bool matches;
  };
  // Blanks are dropped only at the ends, so the inner blank of "DL1 ABC" makes it wrong, as does
  // one character too few or too many.
  for (const Case& c : {Case{"DL1ABC", true}, {"dl1abc", true}, {" Dl1aBc  ", true}, {"DL1AB", false},
                        {"DL1ABCD", false}, {"DL1 ABC", false}, {"", false}}) {
    EXPECT_EQ(answerMatches("DL1ABC", c.typed), c.matches) << "'" << c.typed << "'";
  }
}

TEST(CallAnswers, PointsGrowWithSpeedAndLengthAndHalveWhenSentAgain) {
  // Points are the call's characters times the speed: 6 x 25 = 150.
  EXPECT_EQ(callPoints("DL1ABC", 25, true, false), 150);
  EXPECT_EQ(callPoints("DL1ABC", 30, true, false), 180);
  EXPECT_EQ(callPoints("K1A", 25, true, false), 75);
  // Half of 75 is 37.5, and the fraction is dropped.
  EXPECT_EQ(callPoints("K1A", 25, true, true), 37);
  // The slash and the P count as characters: 8 x 20.5 = 164.
  EXPECT_EQ(callPoints("DL1ABC/P", 20.5F, true, false), 164);
  EXPECT_EQ(callPoints("DL1ABC", 25, false, false), 0);
}

TEST(CallAnswers, SpeedRisesAfterARightAnswerFallsFasterAfterAWrongOneAndStaysInLimits) {
  // A right answer adds 5 percent, a wrong one takes off 10.
  EXPECT_FLOAT_EQ(nextCallWpm(20, true), 21);
  EXPECT_FLOAT_EQ(nextCallWpm(20, false), 18);
  EXPECT_FLOAT_EQ(nextCallWpm(23, true), 24.2F);  // 24.15 to one decimal
  // 49 x 1.05 = 51.45 is held at 50, and 1 x 0.9 is held at 1.
  EXPECT_FLOAT_EQ(nextCallWpm(49, true), 50);
  EXPECT_FLOAT_EQ(nextCallWpm(1, false), 1);
  // Two wrong answers undo more than two right ones: the speed cannot run away.
  EXPECT_LT(nextCallWpm(nextCallWpm(nextCallWpm(nextCallWpm(20, true), true), false), false), 20);
}

TEST(CallAnswers, TheSummaryCountsPointsBestSpeedAndTheMisses) {
  const std::vector<CallAnswer> answers = {
      judgeCall("DL1ABC", "DL1ABC", 20, false),  // 120
      judgeCall("K1A", "K1A", 21, true),         // 63 halved: 31
      judgeCall("JA3XYZ", "JA3XY", 22.1F, false),
      judgeCall("G4ABC", "", 19.9F, false),
  };
  const CallsResult result = summariseCalls(answers);
  EXPECT_EQ(result.answered, 4);
  EXPECT_EQ(result.right, 2);
  EXPECT_EQ(result.rightPercent(), 50);
  EXPECT_EQ(result.totalPoints, 151);
  // The 22.1 wpm call was answered wrong, so the best speed comes from the right answers alone.
  EXPECT_FLOAT_EQ(result.bestWpm, 21);
  ASSERT_EQ(result.missed.size(), 2u);
  EXPECT_EQ(result.missed[0].call, "JA3XYZ");
  EXPECT_EQ(result.missed[1].typed, "");
  // With no answers the share is 0 rather than a division by zero.
  EXPECT_EQ(summariseCalls({}).rightPercent(), 0);
}

}  // namespace
}  // namespace tonwick
