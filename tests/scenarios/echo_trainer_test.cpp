// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "alphabet/text_lookup.h"
#include "platform/sound/tone_service.h"
#include "practice/run_log.h"
#include "support/sim_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::SECOND;
using testing::SimRig;

// The learner keys at 15 wpm, the header's character speed: 80 ms to the dit.
constexpr Nanos DIT = 80 * MS;

struct Fist {
  double dahDits = 3;
  double letterGapDits = 3;
};

// A learner at the key: each time the send window shows a word in full on a fresh line,
// it keys back the echo planned for that word's try (the last one planned for later tries),
// on the straight key, as Morse of the given fist, once the word has been heard to its end.
// Once the result asks for a key it gives one.
class Learner {
 public:
  Learner(SimRig& rig, std::map<std::string, std::vector<std::string>> echoes, Fist fist = {})
      : rig_(rig), echoes_(std::move(echoes)), fist_(fist) {
    rig.display.onPresent = [this](const ScreenModel& screen) { look(screen); };
  }

 private:
  static std::string rowOf(const ScreenModel& screen, int row) {
    std::string text = screen.rowText(row);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }

  void look(const ScreenModel& screen) {
    if (!closed_ && rowOf(screen, 25).empty()) {
      for (int row = 1; row <= 25; ++row) {
        if (rowOf(screen, row) != "   Press any key to end") continue;
        closed_ = true;
        rig_.keys.typeAt(rig_.clock.now() + SECOND, " ");
      }
    }
    // The word being sent stands alone on the lowest written row of the send window.
    for (int row = 14; row > lastRow_; --row) {
      const std::string text = rowOf(screen, row);
      if (text.empty()) continue;
      const auto planned = echoes_.find(text);
      if (planned == echoes_.end()) return;
      std::size_t& tried = tries_[text];
      keyBack(planned->second[std::min(tried, planned->second.size() - 1)], rig_.clock.now() + 2 * SECOND);
      ++tried;
      // At the bottom the window scrolls: the next word comes on the same row.
      lastRow_ = row == 14 ? 13 : row;
      return;
    }
  }

  void keyBack(const std::string& text, Nanos at) {
    for (const char c : text) {
      const TextLookup lookup = lookupTextCharacter(std::string(1, c));
      for (const char element : rig_.state.symbols.entries[static_cast<std::size_t>(lookup.index)].code) {
        rig_.keyLine.keyDownAt(at);
        at += element == '.' ? DIT : static_cast<Nanos>(fist_.dahDits * DIT);
        rig_.keyLine.keyUpAt(at);
        at += DIT;
      }
      at += static_cast<Nanos>((fist_.letterGapDits - 1) * DIT);
    }
  }

  SimRig& rig_;
  std::map<std::string, std::vector<std::string>> echoes_;
  Fist fist_;
  std::map<std::string, std::size_t> tries_;
  int lastRow_ = 5;
  bool closed_ = false;
};

class EchoSession : public SimRig {
 public:
  explicit EchoSession(const std::string& words) {
    state.trainer = trainerOfRun(ModeRun::EchoTest);
    files.addFile("ECHO.TXT", words);
    enter(2);              // speed adjust and colour
    answer("2");           // the words of a file
    answer("ECHO.TXT");
    answer("15");          // the speeds
    answer("15");
  }
};

TEST(EchoTrainer, RightWrongThenRightAndThreeMissesAreJudgedLoggedAndShown) {
  EchoSession session("EE TT\r\nM\r\n");
  session.state.scoring = RunScoringOptions{false, "runs.log"};
  Learner learner(session, {{"EE", {"EE"}}, {"TT", {"T", "TT"}}, {"M", {"I"}}});
  const SimRig::Outcome outcome = session.run();
  ASSERT_EQ(outcome.exitStatus, 0) << session.rowsText(1, 25);

  const std::string result = session.rowsText(1, 25);
  EXPECT_NE(result.find("Words 3     right at the first try 1     right in the end 2"), std::string::npos) << result;
  EXPECT_NE(result.find("Keyed wrong most often: M 3, T 1"), std::string::npos) << result;

  // A right echo is acknowledged with a short R (three marks) half as high again.
  int acknowledgementMarks = 0;
  for (const ScheduledTone& tone : session.audio.audibleTones())
    if (tone.frequencyHz == 1125) ++acknowledgementMarks;
  EXPECT_EQ(acknowledgementMarks, 6);

  const std::optional<std::string> log = session.writtenFiles.contents("runs.log");
  ASSERT_TRUE(log);
  const ParsedRunLog parsed = parseRunLog(*log);
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 1u);
  EXPECT_EQ(parsed.entries[0].mode, "echo");
  EXPECT_EQ(parsed.entries[0].characters, "ECHO.TXT");
  EXPECT_EQ(parsed.entries[0].sent, 3);
  EXPECT_EQ(parsed.entries[0].correct, 1);
  EXPECT_EQ(parsed.entries[0].wrong, 2);
  EXPECT_EQ(parsed.entries[0].mostMissed, "M:3 T:1");
}

TEST(EchoTrainer, TheResultSaysWhenDahsAreLongAndLettersRunTogether) {
  EchoSession session("PARIS\r\nQUICK\r\nMOTOR\r\n");
  Learner learner(session, {{"PARIS", {"PARIS"}}, {"QUICK", {"QUICK"}}, {"MOTOR", {"MOTOR"}}}, Fist{4, 2});
  ASSERT_EQ(session.run().exitStatus, 0) << session.rowsText(1, 25);
  const std::string result = session.rowsText(1, 25);
  EXPECT_NE(result.find("dah 4.0 (3)"), std::string::npos) << result;
  EXPECT_NE(result.find("letter gap 2.0 (3)"), std::string::npos) << result;
  EXPECT_NE(result.find("Dahs are long: make each dah as long as three dits."), std::string::npos) << result;
  EXPECT_NE(result.find("Letters run together: leave three dits between letters."), std::string::npos) << result;
}

}  // namespace
}  // namespace tonwick
