// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_timing.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/numbers/seeded_draws.h"

namespace tonwick {
namespace {

constexpr Nanos DIT = 100'000'000;  // 12 wpm

// Keys the text ("." and "-", a blank between letters, "/" between words) with the given
// lengths in dits, each varied by up to `jitter` of itself.
KeyingTimingRecorder keyed(const std::string& text, double dah, double elementGap, double letterGap,
                           double wordGap, double jitter = 0) {
  KeyingTimingRecorder recorder;
  SeededDraws draws(5);
  const auto varied = [&](double dits) {
    const double factor = 1 + jitter * (2 * static_cast<double>(draws.below(1001)) / 1000 - 1);
    return static_cast<Nanos>(dits * factor * static_cast<double>(DIT));
  };
  Nanos now = 0;
  double gap = 0;
  for (const char c : text) {
    if (c == ' ') {
      gap = letterGap;
      continue;
    }
    if (c == '/') {
      gap = wordGap;
      continue;
    }
    now += varied(gap);
    recorder.keyDown(now);
    now += varied(c == '.' ? 1 : dah);
    recorder.keyUp(now);
    gap = elementGap;
  }
  return recorder;
}

// PARIS PARIS CQ, as the letters' marks.
const std::string TEXT = ".--. .- .-. .. .../.--. .- .-. .. .../-.-. --.-";

TEST(KeyingTiming, WellTimedSendingMeasuresNominalAndNeedsNoAdvice) {
  const KeyingTiming timing = keyed(TEXT, 3, 1, 3, 7, 0.1).measure();
  ASSERT_TRUE(timing.dahDits && timing.elementGapDits && timing.letterGapDits && timing.wordGapDits);
  EXPECT_NEAR(*timing.dahDits, 3, 0.2);
  EXPECT_NEAR(*timing.elementGapDits, 1, 0.1);
  EXPECT_NEAR(*timing.letterGapDits, 3, 0.2);
  EXPECT_NEAR(*timing.wordGapDits, 7, 0.5);
  EXPECT_TRUE(timingAdvice(timing).empty());
}

TEST(KeyingTiming, LongDahsAndShortLetterGapsAreMeasuredAndAdvisedOn) {
  const KeyingTiming timing = keyed(TEXT, 4, 1, 2, 7, 0.05).measure();
  ASSERT_TRUE(timing.dahDits && timing.letterGapDits);
  EXPECT_NEAR(*timing.dahDits, 4, 0.2);
  EXPECT_NEAR(*timing.letterGapDits, 2, 0.15);
  const std::vector<std::string> advice = timingAdvice(timing);
  ASSERT_EQ(advice.size(), 2u);
  EXPECT_EQ(advice[0], "Dahs are long: make each dah as long as three dits.");
  EXPECT_EQ(advice[1], "Letters run together: leave three dits between letters.");
  EXPECT_EQ(timingLines(timing)[1].substr(0, 12), "  dah 4.0 (3");
}

TEST(KeyingTiming, WhatWasNotKeyedIsNotMeasured) {
  // One word, no word space; pauses longer than a word space are left out.
  KeyingTimingRecorder oneWord = keyed(".--. .- .-. .. ...", 3, 1, 3, 7);
  oneWord.keyDown(1000 * DIT);
  oneWord.keyUp(1001 * DIT);
  const KeyingTiming timing = oneWord.measure();
  EXPECT_TRUE(timing.letterGapDits);
  EXPECT_FALSE(timing.wordGapDits);
  EXPECT_EQ(timingLines(timing)[1].substr(timingLines(timing)[1].size() - 14), "word gap - (7)");
  // Only dits: nothing tells how long a dah is meant to be.
  EXPECT_FALSE(keyed("... ... ...", 3, 1, 3, 7).measure().dahDits);
  EXPECT_FALSE(KeyingTimingRecorder().measure().dahDits);
}

}  // namespace
}  // namespace tonwick
