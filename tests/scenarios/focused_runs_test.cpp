// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "practice/practice_loop.h"
#include "practice/practice_screen.h"
#include "practice/run_log.h"
#include "setup/focused_picks.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;
using testing::SECOND;
using testing::SimRig;

// A log of the given runs of random groups, each with this most-missed field.
std::string logOf(int runs, const std::string& mostMissed) {
  std::string log(RUN_LOG_HEADER);
  for (int i = 0; i < runs; ++i) {
    RunLogEntry entry;
    // The day cycles through 1 to 9 to stay one digit after the "0", so the tenth entry has the
    // first one's date again.
    entry.dateTime = "2024-03-0" + std::to_string(1 + i % 9) + "T18:05:41";
    entry.mode = "random";
    entry.characters = "1";
    entry.overallWpm = 20;
    entry.characterWpm = 20;
    entry.toneHz = 750;
    entry.sent = 100;
    entry.correct = 99;
    entry.wrong = 1;
    entry.accuracyPercent = 99;
    entry.mostMissed = mostMissed;
    log += formatRunLogLine(entry);
  }
  return log;
}

// The characters a run of random groups of the letters picks, counted, until virtual
// time reaches `seconds`.
std::map<char, int> picksOfARun(PracticeRig& rig, int seconds) {
  std::map<char, int> picks;
  rig.state.settings.overallWpm = 50;
  rig.state.settings.characterWpm = 50;
  rig.useRandomSource(26);
  // Virtual time ends the run, so the number of picks depends on the speed set above.
  rig.clock.stopAt(seconds * SECOND);
  rig.runUntilDone([&] {
    setUpPracticeScreen(rig.state);
    // Taken after the screen is set up, to wrap the hook in place by then. It has to be a copy: a
    // reference would make the wrapper call itself. The wrapper refers to this local, so the run
    // must take place inside the same lambda.
    const auto showTime = rig.state.characterStarts;
    rig.state.characterStarts = [&] {
      showTime();
      ++picks[rig.state.symbols.entries[static_cast<std::size_t>(rig.state.practice.currentIndex)].symbol[0]];
    };
    runPractice(rig.state);
  });
  return picks;
}

TEST(FocusedRuns, ACharacterMissedInEveryRunIsPickedFarMoreOftenAndNoneIsLeftOut) {
  PracticeRig rig;
  rig.files.addFile("runs.log", logOf(30, "H:1"));
  rig.state.scoring = RunScoringOptions{false, "runs.log", true};
  std::string letters;
  for (char c = 'A'; c <= 'Z'; ++c) letters += c;
  prepareFocusedPicks(rig.state, letters, 0);
  const std::map<char, int> picks = picksOfARun(rig, 900);
  int total = 0;
  for (const auto& [character, times] : picks) total += times;
  ASSERT_GE(total, 2000);
  // Twice an even share, rounded down: with 2000 picks H needs at least 153, where an even share
  // is about 76.
  EXPECT_GE(picks.at('H'), 2 * total / 26);
  EXPECT_EQ(picks.size(), 26u) << "every letter at least once";
}

TEST(FocusedRuns, WithoutFocusThePicksAreTheClassicOnes) {
  // This rig never calls prepareFocusedPicks. The other calls it with a log full of misses but the
  // focus switch off, and equal counts show that the log then changes nothing.
  PracticeRig classic;
  PracticeRig unfocused;
  unfocused.files.addFile("runs.log", logOf(30, "H:1"));
  unfocused.state.scoring = RunScoringOptions{false, "runs.log", false};
  prepareFocusedPicks(unfocused.state, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0);
  EXPECT_EQ(picksOfARun(classic, 60), picksOfARun(unfocused, 60));
}

TEST(FocusedRuns, AKochRunReadsTheLogThroughTheMenuAndItsNewestCharacterCountsOnceMore) {
  SimRig rig;
  // More runs than are counted: twenty with two misses each make 40, while all 25 would make 50
  // and a weight of 51 for M.
  rig.files.addFile("runs.log", logOf(25, "M:2"));
  rig.state.scoring = RunScoringOptions{false, "runs.log", true};
  rig.enter(2);
  rig.answer("5");
  rig.answer("3");  // K M R
  rig.enter(2);
  rig.keys.typeAt(20 * SECOND, "\x1b");
  rig.keys.typeAt(40 * SECOND, "7\r");
  // An empty exit status does not equal 0 either, so this also fails if the program is still
  // running.
  ASSERT_EQ(rig.run().exitStatus, 0);
  // The latest twenty runs of the log: M missed 40 times.
  EXPECT_EQ(rig.state.practice.focusWeights, (std::vector<double>{1, 41, 2}));
}

}  // namespace
}  // namespace tonwick
