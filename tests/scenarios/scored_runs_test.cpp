// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "practice/run_log.h"
#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::PracticeRig;
using testing::SECOND;
using testing::SimRig;

constexpr std::string_view RESULT_PROMPT = "   Press any key for the menu";

std::vector<std::string> rowsOf(const ScreenModel& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    std::string text = screen.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

// Watches what the program shows: keeps the screen as it was when the result first
// waited for its key, and can copy by ear, typing each character of the send window's
// first row a moment after it shows.
class Watch {
 public:
  explicit Watch(SimRig& rig) : rig_(rig) {
    rig.display.onPresent = [this](const ScreenModel& screen) { look(rowsOf(screen)); };
  }

  // Copies the first `count` characters sent, `wrongAt` (from 1) as `wrongKey` instead,
  // presses Esc `escAfter` later, and ends the program from the result screen. Scripted
  // keys come in time order, so the watch types all of them.
  void copyByEar(std::size_t count, std::size_t wrongAt, char wrongKey, Nanos escAfter) {
    copyCount_ = count;
    wrongAt_ = wrongAt;
    wrongKey_ = wrongKey;
    escAfter_ = escAfter;
  }

  bool resultShown() const { return !result_.empty(); }
  Nanos resultShownAt() const { return resultTime_; }
  // The copy window's first row as the practice screen last showed it.
  const std::string& lastCopyRow() const { return lastCopyRow_; }
  std::string result(int first, int last) const {
    std::string joined;
    for (int row = first; row <= last; ++row) joined += result_[static_cast<std::size_t>(row - 1)] + "\n";
    return joined;
  }

 private:
  void look(const std::vector<std::string>& rows) {
    if (result_.empty() &&
        std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row == RESULT_PROMPT; })) {
      result_ = rows;
      resultTime_ = rig_.clock.now();
      if (copyCount_ > 0) {
        rig_.keys.typeAt(rig_.clock.now() + SECOND, "x");
        rig_.keys.typeAt(rig_.clock.now() + 2 * SECOND, "7\r");
      }
    }
    if (!rows[1].starts_with("    F1")) return;  // not the practice screen
    lastCopyRow_ = rows[15];
    for (char c : rows[4]) {
      if (c == ' ') continue;
      if (++seen_ <= typed_) continue;
      typed_ = seen_;
      if (typed_ > copyCount_) return;
      const Nanos at = rig_.clock.now() + 200 * MS;
      rig_.keys.typeAt(at, std::string(1, typed_ == wrongAt_ ? wrongKey_ : c));
      if (typed_ == copyCount_) rig_.keys.typeAt(at + escAfter_, "\x1b");
    }
    seen_ = 0;
  }

  SimRig& rig_;
  std::vector<std::string> result_;
  Nanos resultTime_ = 0;
  std::string lastCopyRow_;
  std::size_t copyCount_ = 0;
  std::size_t wrongAt_ = 0;
  char wrongKey_ = 0;
  std::size_t seen_ = 0;
  std::size_t typed_ = 0;
  Nanos escAfter_ = 0;
};

// The whole program at 20 wpm on a file of two words, with --score and --log: the copy is
// typed with a swapped pair and the last S missing.
TEST(ScoredRun, FileRunResultScreenAndLogLine) {
  SimRig rig;
  rig.state.scoring = RunScoringOptions{true, "runs.log"};
  rig.files.addFile("PARIS.TXT", "PARIS PARIS\r\n");
  rig.enter(2);     // speed adjust, colour monitor
  rig.answer("4");  // File name
  rig.enter(1);     // PARIS.TXT
  rig.answer("20");
  rig.answer("20");
  rig.keys.typeAt(3 * SECOND, "prais ");
  rig.keys.typeAt(5 * SECOND, "pari");
  rig.keys.typeAt(30 * SECOND, "x");  // goes on to the menu
  rig.keys.typeAt(31 * SECOND, "7\r");
  Watch watch(rig);
  ASSERT_EQ(rig.run().exitStatus, 0);

  ASSERT_TRUE(watch.resultShown());
  // The swapped pair keeps one of its two correct: A missed, R correct, A extra. The run's
  // time ends with its sound, 5.93 s after its start (two PARIS at 20 wpm are 6 s with the
  // last word gap, the first mark starting a little after the clock was read): 8 / 5 words
  // in it. The result waits 5 s for more copy after the end.
  EXPECT_EQ(watch.result(1, 15),
            "\n"
            "   Result of the run\n"
            "\n"
            "   Characters sent 10   copied 9\n"
            "   Correct 8   wrong 0   missed 2   extra 1\n"
            "   Accuracy 72.7 %\n"
            "   Effective speed 16.2 wpm\n"
            "\n"
            "   Most often wrong or missed:\n"
            "   A  1: missed 1\n"
            "   S  1: missed 1\n"
            "\n"
            "   Press any key for the menu\n"
            "\n"
            "\n");

  const std::optional<std::string> log = rig.writtenFiles.contents("runs.log");
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->starts_with(RUN_LOG_HEADER));
  const ParsedRunLog parsed = parseRunLog(*log);
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 1u);
  // The sim calendar's day, and the virtual clock's 10:00 plus the run.
  EXPECT_EQ(parsed.entries[0], (RunLogEntry{"2024-03-09T10:00:10", "file", "PARIS.TXT", 20, 20, 750, 10, 8, 0,
                                            2, 1, 72.7f, "A:1 S:1"}));
}

// A Koch run copied by ear, one character in twenty wrong, then left: the copy stops after
// twenty characters and Esc comes ten seconds later.
TEST(ScoredRun, KochRunStoppedInTheMiddleMeetsTheNinetyPercentRule) {
  SimRig rig;
  rig.state.scoring = RunScoringOptions{true, ""};
  rig.enter(2);
  rig.answer("5");  // Koch
  rig.answer("2");  // K and M
  rig.answer("20");
  rig.answer("20");
  Watch watch(rig);
  watch.copyByEar(60, 7, 'T', 10 * SECOND);
  ASSERT_EQ(rig.run().exitStatus, 0);

  ASSERT_TRUE(watch.resultShown());
  const std::string result = watch.result(1, 25);
  EXPECT_TRUE(result.find("   Characters sent 60   copied 60\n") != std::string::npos) << result;
  EXPECT_TRUE(std::regex_search(
      result, std::regex("   \\(scored up to where the copy stopped; sent in all [0-9]+\\)\n")))
      << result;
  EXPECT_TRUE(result.find("   Correct 59   wrong 1   missed 0   extra 0\n   Accuracy 98.3 %\n") !=
              std::string::npos)
      << result;
  EXPECT_TRUE(result.find("1: copied as T 1\n") != std::string::npos) << result;
  EXPECT_TRUE(result.find("   Koch: 90 % reached. Next character R, enter 3 Koch characters next time.\n") !=
              std::string::npos)
      << result;
  EXPECT_FALSE(rig.writtenFiles.contents(""));  // no log asked for
  EXPECT_EQ(rig.state.settings.kochCount, 3) << "the next Koch question offers 3";
}

// A short Koch run gives no advice, however well copied; one left without a key is
// logged as abandoned.
TEST(ScoredRun, KochAdviceOnlyOnASampleThatTells) {
  struct Case {
    const char* name;
    std::size_t copied;
    const char* said;
    const char* logged;
  };
  const Case cases[] = {
      {"two characters copied", 2,
       "   Koch: too few characters to judge (2 of 50); stay with 2 characters.\n", "\t100.0\t"},
      {"nothing copied", 0, "   Nothing was copied: the run counts as abandoned.\n", "\tabandoned\t"},
  };
  for (const Case& c : cases) {
    SimRig rig;
    rig.state.scoring = RunScoringOptions{true, "runs.log"};
    rig.enter(2);
    rig.answer("5");
    rig.answer("2");
    rig.answer("20");
    rig.answer("20");
    Watch watch(rig);
    if (c.copied > 0) {
      watch.copyByEar(c.copied, 0, 0, 1 * SECOND);
    } else {
      rig.keys.typeAt(8 * SECOND, "\x1b");
      rig.keys.typeAt(20 * SECOND, "x");
      rig.keys.typeAt(21 * SECOND, "7\r");
    }
    ASSERT_EQ(rig.run().exitStatus, 0) << c.name;
    ASSERT_TRUE(watch.resultShown()) << c.name;
    const std::string result = watch.result(1, 25);
    EXPECT_NE(result.find(c.said), std::string::npos) << c.name << "\n" << result;
    EXPECT_EQ(result.find("90 %"), std::string::npos) << c.name << "\n" << result;
    EXPECT_EQ(rig.state.settings.kochCount, 2) << c.name;
    const std::optional<std::string> log = rig.writtenFiles.contents("runs.log");
    ASSERT_TRUE(log) << c.name;
    EXPECT_NE(log->find(c.logged), std::string::npos) << c.name << "\n" << *log;
  }
}

// Start-up with its defaults, then a scored run of PARIS.TXT at 20 wpm.
void startScoredFileRun(SimRig& rig, const std::string& text) {
  rig.state.scoring = RunScoringOptions{true, ""};
  rig.files.addFile("PARIS.TXT", text);
  rig.enter(2);
  rig.answer("4");
  rig.enter(1);
  rig.answer("20");
  rig.answer("20");
}

// A file run ends when its copy does: the learner two letters behind still types the
// last ones after the sound has ended, and Enter shows the result at once.
TEST(ScoredRun, AFileRunWaitsForTheCopyBehindItsEnd) {
  SimRig rig;
  startScoredFileRun(rig, "PARIS PARIS\r\n");
  rig.keys.typeAt(3500 * MS, "par");
  rig.keys.typeAt(5500 * MS, "is pari");
  rig.keys.typeAt(8500 * MS, "s");
  rig.keys.typeAt(9 * SECOND, "\r");
  rig.keys.typeAt(20 * SECOND, "x");
  rig.keys.typeAt(21 * SECOND, "7\r");
  Watch watch(rig);
  ASSERT_EQ(rig.run().exitStatus, 0);
  ASSERT_TRUE(watch.resultShown());
  EXPECT_NE(watch.result(1, 25).find("   Correct 10   wrong 0   missed 0   extra 0\n   Accuracy 100 %\n"),
            std::string::npos)
      << watch.result(1, 25);
  EXPECT_LT(watch.resultShownAt(), 9100 * MS) << "Enter ends the wait";
  EXPECT_EQ(watch.lastCopyRow(), "paris paris");
}

// What is scored is what the copy window shows: a backspace erases only as the last key
// of a step.
TEST(ScoredRun, TheScoreFollowsTheCopyOnTheScreen) {
  struct Case {
    const char* name;
    std::vector<std::string> steps;
    const char* shown;
    const char* counts;
  };
  const Case cases[] = {
      {"Q, Backspace, A in one step",
       {"P", "Q\bA", "RIS"},
       "PQARIS",
       "   Correct 5   wrong 0   missed 0   extra 1\n"},
      {"Q and Backspace ending a step",
       {"P", "Q\b", "ARIS"},
       "PARIS",
       "   Correct 5   wrong 0   missed 0   extra 0\n"},
  };
  for (const Case& c : cases) {
    SimRig rig;
    startScoredFileRun(rig, "PARIS\r\n");
    Nanos at = 2 * SECOND;
    for (const std::string& keys : c.steps) {
      rig.keys.typeAt(at, keys);
      at += 1 * SECOND;
    }
    rig.keys.typeAt(at, "\r");
    rig.keys.typeAt(20 * SECOND, "x");
    rig.keys.typeAt(21 * SECOND, "7\r");
    Watch watch(rig);
    ASSERT_EQ(rig.run().exitStatus, 0) << c.name;
    EXPECT_EQ(watch.lastCopyRow(), c.shown) << c.name;
    EXPECT_NE(watch.result(1, 25).find(c.counts), std::string::npos) << c.name << "\n" << watch.result(1, 25);
  }
}

TEST(ScoredRun, KeyboardModeShowsNoResultAndLogsNothing) {
  SimRig rig;
  rig.state.scoring = RunScoringOptions{true, "runs.log"};
  rig.enter(2);
  rig.answer("3");  // Keyboard
  rig.enter(2);
  rig.keys.typeAt(2 * SECOND, "e");
  rig.keys.typeAt(4 * SECOND, "\x1b");
  rig.keys.typeAt(6 * SECOND, "7\r");
  Watch watch(rig);
  ASSERT_EQ(rig.run().exitStatus, 0);
  EXPECT_FALSE(watch.resultShown());
  EXPECT_FALSE(rig.writtenFiles.contents("runs.log"));
}

TEST(ScoredRun, ALogThatCannotBeWrittenIsToldOnTheResultAndKeptForTheEnd) {
  SimRig rig;
  rig.state.scoring = RunScoringOptions{true, "runs.log"};
  rig.writtenFiles.failWith("runs.log", "No space left on device");
  rig.files.addFile("PARIS.TXT", "E\r\n");
  rig.enter(2);
  rig.answer("4");
  rig.enter(3);
  rig.keys.typeAt(20 * SECOND, "x");
  rig.keys.typeAt(21 * SECOND, "7\r");
  Watch watch(rig);
  ASSERT_EQ(rig.run().exitStatus, 0);
  ASSERT_TRUE(watch.resultShown());
  const std::string told = "The run log runs.log could not be written: No space left on device";
  EXPECT_TRUE(watch.result(1, 25).find("   " + told + "\n") != std::string::npos) << watch.result(1, 25);
  EXPECT_EQ(rig.state.logFailure, told);
}

// Without the options a run goes from Esc straight to the menu and reads no clock for it.
TEST(ScoredRun, WithoutTheOptionsNothingIsScored) {
  SimRig rig;
  rig.files.addFile("PARIS.TXT", "PARIS\r\n");
  rig.enter(2);
  rig.answer("4");
  rig.enter(3);
  rig.keys.typeAt(30 * SECOND, "7\r");
  Watch watch(rig);
  ASSERT_EQ(rig.run().exitStatus, 0);
  EXPECT_FALSE(watch.resultShown());
  EXPECT_TRUE(rig.state.copyRecord.sent.empty());
}

}  // namespace
}  // namespace tonwick
