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
      if (copyCount_ > 0) {
        rig_.keys.typeAt(rig_.clock.now() + SECOND, "x");
        rig_.keys.typeAt(rig_.clock.now() + 2 * SECOND, "7\r");
      }
    }
    if (!rows[1].starts_with("    F1")) return;  // not the practice screen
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
  // The run took 5.56 s: the end of the file is found once the last word gap is queued,
  // 0.42 s before the 6 s of two PARIS at 20 wpm have sounded. 7 / 5 words in it.
  EXPECT_EQ(watch.result(1, 15),
            "\n"
            "   Result of the run\n"
            "\n"
            "   Characters sent 10   copied 9\n"
            "   Correct 7   wrong 2   missed 1   extra 0\n"
            "   Accuracy 70 %\n"
            "   Effective speed 15.1 wpm\n"
            "\n"
            "   Most often wrong or missed:\n"
            "   A  1: copied as R 1\n"
            "   R  1: copied as A 1\n"
            "   S  1: missed 1\n"
            "\n"
            "   Press any key for the menu\n"
            "\n");

  const std::optional<std::string> log = rig.writtenFiles.contents("runs.log");
  ASSERT_TRUE(log);
  EXPECT_TRUE(log->starts_with(RUN_LOG_HEADER));
  const ParsedRunLog parsed = parseRunLog(*log);
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 1u);
  // The sim calendar's day, and the virtual clock's 10:00 plus the run.
  EXPECT_EQ(parsed.entries[0], (RunLogEntry{"2024-03-09T10:00:05", "file", "PARIS.TXT", 20, 20, 750, 10, 7, 2,
                                            1, 0, 70, "A:1 R:1 S:1"}));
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
  watch.copyByEar(20, 7, 'T', 10 * SECOND);
  ASSERT_EQ(rig.run().exitStatus, 0);

  ASSERT_TRUE(watch.resultShown());
  const std::string result = watch.result(1, 25);
  EXPECT_TRUE(result.find("   Characters sent 20   copied 20\n") != std::string::npos) << result;
  EXPECT_TRUE(std::regex_search(
      result, std::regex("   \\(scored up to where the copy stopped; sent in all [0-9]+ \\)\n")))
      << result;
  EXPECT_TRUE(result.find("   Correct 19   wrong 1   missed 0   extra 0\n   Accuracy 95 %\n") !=
              std::string::npos)
      << result;
  EXPECT_TRUE(result.find("1: copied as T 1\n") != std::string::npos) << result;
  EXPECT_TRUE(result.find("   Koch: 90 % reached. Next character R, enter 3 Koch characters next time.\n") !=
              std::string::npos)
      << result;
  EXPECT_FALSE(rig.writtenFiles.contents(""));  // no log asked for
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
