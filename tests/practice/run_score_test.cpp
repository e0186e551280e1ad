// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_score.h"

#include <gtest/gtest.h>

#include <string>

#include "practice/copy_notes.h"

namespace tonwick {
namespace {

// A run that showed one character of `sent` every `secondsEach`, the first at second 0
// and the end one step after the last; each
// entry of `copy` is the keys taken by one step of the copy window after that many were
// shown. A step that ends with a backspace erases the character before it, as the copy
// window does.
struct Step {
  std::size_t afterSent;
  std::string keys;
};

CopyRecord recordOf(const std::string& sent, const std::vector<Step>& copy, bool stoppedByUser,
                    float secondsEach = 1) {
  CopyRecord record;
  std::size_t nextStep = 0;
  for (std::size_t i = 0; i <= sent.size(); ++i) {
    for (; nextStep < copy.size() && copy[nextStep].afterSent == i; ++nextStep) {
      const std::string& keys = copy[nextStep].keys;
      for (char key : keys) noteCopyKey(record, std::string(1, key));
      if (!keys.empty() && keys.back() == '\b') noteCopyErased(record);
    }
    if (i < sent.size()) noteSentCharacter(record, sent.substr(i, 1), static_cast<float>(i) * secondsEach);
  }
  record.stoppedByUser = stoppedByUser;
  record.endTime = static_cast<float>(sent.size()) * secondsEach;
  return record;
}

const std::string THIRTY = "KMRSU APTLO WIKMR SUAPT LOWIK MRSUA";

std::string withoutBlanks(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out += c;
  }
  return out;
}

TEST(RunScore, WhatIsScored) {
  const std::string sent = withoutBlanks(THIRTY);
  struct Case {
    const char* name;
    CopyRecord record;
    int scored, copied;
    CopyTally tally;
    float accuracyPercent;
  };
  const Case cases[] = {
      {"stopped by Esc: what came after the copy stopped is not missed",
       recordOf(sent, {{3, "KMR"}, {8, "SAPT"}, {12, "LO "}}, true),
       10,
       9,
       {9, 0, 1, 0},
       90},
      {"at the end of the file every character counts",
       recordOf(sent, {{3, "KMR"}, {8, "SAPT"}, {12, "LO "}}, false),
       30,
       9,
       {9, 0, 21, 0},
       30},
      // Nothing sent later than a group after the last copied key is set against the copy.
      {"stopped by Esc: the copy reaches one group past its last key",
       recordOf(sent, {{3, "KMRSUAPTLOWIKMRSUAPT"}}, true),
       8,
       20,
       {8, 0, 0, 12},
       40},
      {"stopped with no copy: nothing to score", recordOf(sent, {}, true), 0, 0, {0, 0, 0, 0}, 0},
      {"stopped before anything was sent", recordOf("", {}, true), 0, 0, {0, 0, 0, 0}, 0},
      {"lower case, blanks and line ends in the copy",
       recordOf("PARIS", {{5, "pa ri\rs"}}, false),
       5,
       5,
       {5, 0, 0, 0},
       100},
      {"a backspace at the end of a step takes back the key before it",
       recordOf("PARIS", {{5, "PAX\b"}, {5, "RIS"}}, false),
       5,
       5,
       {5, 0, 0, 0},
       100},
      // The copy window erases only when a step ends with the backspace: the screen shows
      // PXARIS, and so the X is scored.
      {"a backspace inside a step erases nothing, on the screen or in the score",
       recordOf("PARIS", {{5, "PX\bARIS"}}, false),
       5,
       6,
       {5, 0, 0, 1},
       83.3f},
      {"a backspace does not go back past a line end",
       recordOf("PARIS", {{5, "PA\r\b"}, {5, "RIS"}}, false),
       5,
       5,
       {5, 0, 0, 0},
       100},
      {"extra keys lower the accuracy", recordOf("PARIS", {{5, "PARXIS"}}, false), 5, 6, {5, 0, 0, 1}, 83.3f},
      {"cursor keys and Tab copy nothing",
       recordOf("PARIS", {{5, std::string("PA\tR") + '\0' + "HIS"}}, false),
       5,
       6,
       {5, 0, 0, 1},
       83.3f},
  };
  for (const Case& c : cases) {
    const RunScore score = scoreRun(c.record, 0);
    EXPECT_EQ(score.scoredCount, c.scored) << c.name;
    EXPECT_EQ(score.copiedCount, c.copied) << c.name;
    EXPECT_EQ(score.tally, c.tally) << c.name;
    EXPECT_FLOAT_EQ(score.accuracyPercent, c.accuracyPercent) << c.name;
    EXPECT_FALSE(score.koch) << c.name;
  }
}

TEST(RunScore, EffectiveSpeedCountsCorrectCharactersOverTheScoredTime) {
  // 25 characters, one every 2.4 s: 60 s to the end of the run. 20 correct: 4 words a minute.
  const std::string sent = "KMRSUAPTLOWIKMRSUAPTLOWIK";
  const RunScore whole = scoreRun(recordOf(sent, {{25, sent.substr(0, 20)}}, false, 2.4f), 0);
  EXPECT_FLOAT_EQ(whole.effectiveWpm, 4.0f);
  // Stopped after 10 correct keys: 10 scored, and the 11th, shown at 24 s, ends the scored
  // time; 2 words in 0.4 min.
  const RunScore stopped = scoreRun(recordOf(sent, {{10, sent.substr(0, 10)}}, true, 2.4f), 0);
  EXPECT_EQ(stopped.scoredCount, 10);
  EXPECT_FLOAT_EQ(stopped.effectiveWpm, 5.0f);
}

TEST(RunScore, MostOftenWrongOrMissedWithWhatWasCopiedInstead) {
  // Q copied as G twice and as O once, Z missed once, M copied as N once.
  const RunScore score = scoreRun(recordOf("QKQKQKZKM", {{9, "GKGKOKKN"}}, false), 0);
  ASSERT_EQ(score.trouble.size(), 3u);
  EXPECT_EQ(score.trouble[0], (TroubleCharacter{'Q', 3, 0, {{'G', 2}, {'O', 1}}}));
  EXPECT_EQ(score.trouble[1], (TroubleCharacter{'Z', 1, 1, {}}));
  EXPECT_EQ(score.trouble[2], (TroubleCharacter{'M', 1, 0, {{'N', 1}}}));
}

TEST(RunScore, KochRuleOfNinetyPercent) {
  struct Case {
    const char* name;
    std::string sent, copy;
    int count;
    KochStep step;
  };
  // 50 characters of K and M, and the same copied with `wrong` of them as T.
  const auto kochRun = [](int length) {
    std::string sent;
    for (int i = 0; i < length; ++i) sent += i % 3 == 0 ? 'M' : 'K';
    return sent;
  };
  const auto withWrong = [](std::string copy, int wrong) {
    for (int i = 0; i < wrong; ++i) copy[static_cast<std::size_t>(i * 7 + 3)] = 'T';
    return copy;
  };
  const std::string fifty = kochRun(50);
  const Case cases[] = {
      {"45 of 50 passes: R comes next", fifty, withWrong(fifty, 5), 2, {2, true, true, 'R', 3}},
      {"44 of 50 stays", fifty, withWrong(fifty, 6), 2, {2, true, false, 0, 0}},
      {"the whole order passed has no next character", fifty, fifty, 43, {43, true, true, 0, 0}},
      {"49 scored are too few to judge, however well copied",
       kochRun(49),
       kochRun(49),
       2,
       {2, false, false, 0, 0}},
      {"ten of ten are too few", "KMKMKMKMKM", "KMKMKMKMKM", 2, {2, false, false, 0, 0}},
      {"nothing sent never passes", "", "", 2, {2, false, false, 0, 0}},
  };
  for (const Case& c : cases) {
    const RunScore score = scoreRun(recordOf(c.sent, {{c.sent.size(), c.copy}}, false), c.count);
    ASSERT_TRUE(score.koch) << c.name;
    EXPECT_EQ(score.koch->count, c.step.count) << c.name;
    EXPECT_EQ(score.koch->judged, c.step.judged) << c.name;
    EXPECT_EQ(score.koch->passed, c.step.passed) << c.name;
    EXPECT_EQ(score.koch->nextCharacter, c.step.nextCharacter) << c.name;
    EXPECT_EQ(score.koch->nextCount, c.step.nextCount) << c.name;
  }
}

}  // namespace
}  // namespace tonwick
