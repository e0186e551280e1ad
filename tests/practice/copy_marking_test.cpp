// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "alphabet/morse_alphabet.h"
#include "practice/copy_notes.h"
#include "practice/run_score.h"

namespace tonwick {
namespace {

// Simulated Koch runs copied by a learner who makes planned mistakes. The learner's own
// plan is the independent marker: it knows for each character heard whether it was copied
// right, copied as another, left out, or followed by a stray key, and so what a careful
// marker's accuracy is. The mistakes are planned so that the copy tells them: a character
// copied as another is never copied as its neighbour, and a stray key never stands beside
// a character left out (a marker would read those as the neighbour copied, or as one
// character copied wrong). The scoring sees only the record a run leaves.
struct SimulatedRun {
  CopyRecord record;
  int correct = 0;
  int wrong = 0;
  int missed = 0;
  int extra = 0;

  double trueAccuracy() const {
    const int counted = correct + wrong + missed + extra;
    return counted == 0 ? 0 : 100.0 * correct / counted;
  }
};

SimulatedRun simulateRun(std::mt19937& random) {
  const auto uniform = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
  const std::string koch(KOCH_ORDER.substr(0, static_cast<std::size_t>(uniform(2, 20))));
  const int length = uniform(80, 300);
  std::string sent;
  for (int i = 0; i < length; ++i) sent += koch[static_cast<std::size_t>(uniform(0, int(koch.size()) - 1))];
  // Rates spread so that the true accuracy falls on both sides of 90 %.
  const double wrongRate = uniform(0, 120) / 1000.0;
  const double missedRate = uniform(0, 60) / 1000.0;
  const double extraRate = uniform(0, 40) / 1000.0;
  const int lag = uniform(0, 3);  // characters the copy runs behind the sound
  const bool stopped = chance(0.7);
  // A stopped run: the learner copies up to `lastCopied` and presses Esc some characters later.
  const int lastCopied = stopped ? uniform(60, length - 1) : length - 1;
  const int escAfter = uniform(0, 5);

  SimulatedRun run;
  // The keys typed for each character, and the last character the learner typed a key for.
  std::vector<std::string> keysFor(static_cast<std::size_t>(length));
  int lastTyped = -1;
  SimulatedRun counts;
  std::vector<SimulatedRun> countsUpTo;  // the plan's counts after each character
  const auto at = [&sent, length](int i) {
    return i >= 0 && i < length ? sent[static_cast<std::size_t>(i)] : '\0';
  };
  // A character of the run's set that is none of these.
  const auto otherThan = [&](char a, char b, char c) {
    std::string choices;
    for (char k : koch) {
      if (k != a && k != b && k != c) choices += k;
    }
    return choices.empty() ? '?' : choices[static_cast<std::size_t>(uniform(0, int(choices.size()) - 1))];
  };
  bool nextMissed = chance(missedRate);
  for (int i = 0; i <= lastCopied; ++i) {
    const char c = sent[static_cast<std::size_t>(i)];
    std::string& keys = keysFor[static_cast<std::size_t>(i)];
    const bool missed = nextMissed;
    nextMissed = chance(missedRate);
    if (missed) {
      ++counts.missed;
    } else if (chance(wrongRate)) {
      keys += otherThan(at(i - 1), c, at(i + 1));
      ++counts.wrong;
    } else {
      keys += c;
      ++counts.correct;
      if (!nextMissed && i < lastCopied && chance(extraRate)) {
        keys += otherThan(c, at(i + 1), 0);
        ++counts.extra;
      }
    }
    if (i % 5 == 4) keys += ' ';
    if (!keys.empty() && keys != " ") lastTyped = i;
    countsUpTo.push_back(counts);
  }
  // Left out at the very end of a stopped copy is the same as not copied: no marker can
  // tell the two apart, so the plan counts up to the last character typed.
  const SimulatedRun truth =
      stopped ? (lastTyped >= 0 ? countsUpTo[static_cast<std::size_t>(lastTyped)] : SimulatedRun{}) : counts;
  run.correct = truth.correct;
  run.wrong = truth.wrong;
  run.missed = truth.missed;
  run.extra = truth.extra;

  // The run as the practice loop notes it: a character shown each second, and after each
  // the keys typed for the character `lag` before it.
  const int shown = stopped ? std::min(length, lastCopied + 1 + lag + escAfter) : length;
  for (int i = 0; i < shown + (stopped ? 0 : lag); ++i) {
    if (i < shown)
      noteSentCharacter(run.record, sent.substr(static_cast<std::size_t>(i), 1), static_cast<float>(i));
    const int copied = i - lag;
    if (copied >= 0 && copied <= lastCopied) {
      for (char key : keysFor[static_cast<std::size_t>(copied)]) noteCopyKey(run.record, std::string(1, key));
    }
  }
  run.record.stoppedByUser = stopped;
  run.record.endTime = static_cast<float>(shown);
  return run;
}

TEST(CopyMarking, TheNinetyPercentVerdictAgreesWithACarefulMarker) {
  std::mt19937 random(20241225);
  constexpr int RUNS = 3000;
  int clear = 0;
  int clearPasses = 0;
  int disagreements = 0;
  double largestGap = 0;
  for (int n = 0; n < RUNS; ++n) {
    const SimulatedRun run = simulateRun(random);
    const double truth = run.trueAccuracy();
    const RunScore score = scoreRun(run.record, 2);
    ASSERT_TRUE(score.koch && score.koch->judged) << "run " << n << " scored only " << score.scoredCount;
    largestGap = std::max(largestGap, std::abs(score.accuracyPercent - truth));
    if (std::abs(truth - 90) < 2) continue;
    ++clear;
    if (truth >= 90) ++clearPasses;
    if (score.koch->passed != (truth >= 90)) {
      ++disagreements;
      ADD_FAILURE() << "run " << n << ": marker " << truth << " %, scored " << score.accuracyPercent << " % ("
                    << run.correct << "/" << run.wrong << "/" << run.missed << "/" << run.extra << " against "
                    << score.tally.correct << "/" << score.tally.wrong << "/" << score.tally.missed << "/"
                    << score.tally.extra << ")";
    }
  }
  EXPECT_EQ(disagreements, 0);
  // The runs must reach both sides of the line, or the check says nothing.
  EXPECT_GT(clearPasses, clear / 4);
  EXPECT_LT(clearPasses, clear * 3 / 4);
  std::cout << clear << " runs 2 % or more from 90 % (" << clearPasses << " above), " << disagreements
            << " verdicts differ; largest gap between marker and score " << largestGap << " %\n";
}

}  // namespace
}  // namespace tonwick
