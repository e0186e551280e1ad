// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/focus_weights.h"

#include <gtest/gtest.h>

namespace tonwick {
namespace {

RunLogEntry runMissing(const std::string& mostMissed) {
  RunLogEntry entry;
  entry.mostMissed = mostMissed;
  return entry;
}

TEST(FocusWeights, MissesAreCountedFromTheMostMissedFieldsAndOthersIgnored) {
  // Q adds up over two entries, 3 + 1 = 4. Fields without a colon, with no single character before
  // it, or with anything but a plain positive number after it leave no entry in the map.
  const std::map<char, int> missed =
      missedCounts({runMissing("Q:3 G:2"), runMissing("Q:1"), runMissing(""), runMissing("DL1ABC K5XY"),
                    runMissing("X:y Z: :4 AB:2 W:-1 V:2x")});
  EXPECT_EQ(missed, (std::map<char, int>{{'Q', 4}, {'G', 2}}));
}

TEST(FocusWeights, EveryCharacterKeepsAWeightAndTheNewestCountsOnceMore) {
  const std::map<char, int> missed{{'M', 3}};
  // A weight is 1 plus the misses, so M gets 1 + 3 = 4. Naming R as the newest makes its weight 1
  // + 1 = 2; 0 names no newest character.
  EXPECT_EQ(focusWeights(missed, "KMR", 0), (std::vector<double>{1, 4, 1}));
  EXPECT_EQ(focusWeights(missed, "KMR", 'R'), (std::vector<double>{1, 4, 2}));
  EXPECT_EQ(focusWeights({}, "KM", 0), (std::vector<double>{1, 1}));
}

TEST(FocusWeights, DrawsFollowTheWeightsShares) {
  SeededDraws draws(17);
  const std::vector<double> weights{1, 2, 7};
  int counts[3] = {0, 0, 0};
  constexpr int DRAWS = 100000;
  // Over 100000 draws a share's standard deviation stays below 0.0015, far inside the tolerance of
  // 0.01.
  for (int i = 0; i < DRAWS; ++i) ++counts[drawWeighted(weights, draws)];
  EXPECT_NEAR(counts[0] / static_cast<double>(DRAWS), 0.1, 0.01);
  EXPECT_NEAR(counts[1] / static_cast<double>(DRAWS), 0.2, 0.01);
  EXPECT_NEAR(counts[2] / static_cast<double>(DRAWS), 0.7, 0.01);
}

}  // namespace
}  // namespace tonwick
