// SPDX-License-Identifier: GPL-3.0-or-later
#include "records/practice_modes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "practice/run_log.h"
#include "support/sim_rig.h"

namespace tonwick {
namespace {

using testing::SECOND;
using testing::SimRig;

// The menu numbers run from 1 in the table's order; every scored mode has a name of its
// own in the log and every other mode none.
TEST(PracticeModes, TheTableIsWellFormed) {
  int expectedNumber = 1;
  std::set<std::string_view> logNames;
  for (const PracticeMode& mode : PRACTICE_MODES) {
    if (mode.menuNumber != 0) {
      EXPECT_EQ(mode.menuNumber, expectedNumber++) << mode.menuName;
    }
    EXPECT_EQ(mode.scored(), !mode.logName.empty()) << mode.menuName;
    if (mode.scored()) {
      // A scored mode on the menu is a practice run; the trainers beyond it come by option.
      if (mode.menuNumber != 0) {
        EXPECT_EQ(mode.run, ModeRun::PracticeLoop) << mode.menuName;
      } else {
        EXPECT_EQ(trainerOfRun(mode.run), &mode) << mode.logName;
      }
      EXPECT_TRUE(logNames.insert(mode.logName).second) << "two modes logged as " << mode.logName;
      EXPECT_EQ(practiceModeOfLogName(mode.logName), &mode);
    }
  }
  EXPECT_EQ(lastMenuNumber(), expectedNumber - 1);
  EXPECT_EQ(practiceModeOfLogName(""), nullptr);
  EXPECT_EQ(practiceModeOfLogName("keyboard"), nullptr);
}

// The scripted answers that take a mode's dialogue to its practice run with each default.
int dialogueAnswers(CharacterSource source) {
  switch (source) {
    case CharacterSource::RandomSet:
    case CharacterSource::KochString:
    case CharacterSource::TextFile:
      return 3;  // the set, the Koch count or the file name; two speeds
    case CharacterSource::UserString:
      return 4;  // the string, the repeat answer, two speeds
    case CharacterSource::Keyboard:
      return 2;
    case CharacterSource::CallSigns:
    case CharacterSource::EchoWords:
    case CharacterSource::None:
      break;
  }
  return 0;
}

// Each practice mode, chosen by its menu number in the whole program with --log alone: the
// menu shows the row's line, a scored row's run is logged under the row's log name, and
// an unscored row's run writes nothing.
TEST(PracticeModes, EachModeIsChosenScoredAndLoggedAsItsRowSays) {
  for (const PracticeMode& mode : PRACTICE_MODES) {
    if (mode.run != ModeRun::PracticeLoop) continue;
    SCOPED_TRACE(std::string(mode.menuName));
    SimRig rig;
    rig.state.scoring = RunScoringOptions{false, "runs.log"};
    rig.files.addFile("PARIS.TXT", "PARIS PARIS PARIS PARIS PARIS\r\n");
    rig.enter(2);  // speed adjust, colour monitor
    rig.answer(std::to_string(mode.menuNumber));
    rig.enter(dialogueAnswers(mode.source));
    rig.keys.typeAt(10 * SECOND, "\x1b");
    rig.keys.typeAt(30 * SECOND, "7\r");  // a group of five may still sound after the Esc
    const SimRig::Outcome outcome = rig.run();
    ASSERT_EQ(outcome.exitStatus, 0) << rig.rowsText(1, 25);

    const std::string menuLine = "  " + std::to_string(mode.menuNumber) + "  " + std::string(mode.menuName);
    const std::vector<std::string> rows = rig.rows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), menuLine), rows.end()) << rig.rowsText(1, 25);

    const std::optional<std::string> log = rig.writtenFiles.contents("runs.log");
    if (!mode.scored()) {
      EXPECT_FALSE(log);
      continue;
    }
    ASSERT_TRUE(log);
    const ParsedRunLog parsed = parseRunLog(*log);
    EXPECT_TRUE(parsed.problems.empty());
    ASSERT_EQ(parsed.entries.size(), 1u);
    EXPECT_EQ(parsed.entries[0].mode, mode.logName);
  }
}

// A log line under a name that no scored mode has is named and skipped: the log knows
// the modes of the table and no others.
TEST(PracticeModes, ALogLineOfAModeUnknownToTheTableIsSkipped) {
  const std::string known = "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t10\t10\t0\t0\t0\t100\t\n";
  for (const std::string_view name : {"keyboard", "Koch", "", "drill"}) {
    std::string line = known;
    line.replace(line.find("koch"), 4, name);
    const ParsedRunLog parsed = parseRunLog(std::string(RUN_LOG_HEADER) + known + line);
    EXPECT_EQ(parsed.entries.size(), 1u) << name;
    ASSERT_EQ(parsed.problems.size(), 1u) << name;
    EXPECT_EQ(parsed.problems[0].lineNumber, 3) << name;
    EXPECT_EQ(parsed.problems[0].reason, "no mode random, user, file, koch, calls or echo") << name;
  }
}

}  // namespace
}  // namespace tonwick
