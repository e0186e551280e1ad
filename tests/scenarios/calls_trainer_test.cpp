// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "alphabet/text_lookup.h"
#include "platform/keys/key_press.h"
#include "practice/progress_report.h"
#include "practice/run_log.h"
#include "support/sim_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::SECOND;
using testing::SimRig;

// Longer than any call takes to sound at the speeds used, so that each answer is typed
// once its call has been heard.
constexpr Nanos ANSWER_GAP = 8 * SECOND;

class CallsSession : public SimRig {
 public:
  CallsSession() {
    state.trainer = trainerOfRun(ModeRun::CallsTest);
    enter(2);         // speed adjust and colour
    answer("20");     // starting character wpm
    answer("4");      // calls
    enter();          // tone
  }

  void typeAnswer(const std::string& text) { keys.type(text + "\r", 0); }
  void waitForCall() { keys.type("", ANSWER_GAP); }

  // The calls the result screen lists as missed.
  std::vector<std::string> callsMissed() const {
    std::vector<std::string> calls;
    const std::regex line("^ +([A-Z0-9/]+) +typed .*");
    for (const std::string& row : rows()) {
      std::smatch match;
      if (std::regex_match(row, match, line)) calls.push_back(match[1]);
    }
    return calls;
  }
};

int marksOf(const SimRig& rig, const std::string& call) {
  int marks = 0;
  for (char c : call) {
    const TextLookup lookup = lookupTextCharacter(std::string(1, c));
    marks += static_cast<int>(rig.state.symbols.entries[static_cast<std::size_t>(lookup.index)].code.size());
  }
  return marks;
}

// The calls a session with these set-up answers sends: the generator is seeded from the
// clock when the test starts, which the same script reaches at the same virtual time.
std::vector<std::string> callsOfTheSession() {
  CallsSession first;
  for (int call = 0; call < 4; ++call) {
    first.keys.type("X", ANSWER_GAP);
    first.keys.type("\r");
  }
  first.keys.type("\x1b", 2 * SECOND);
  first.run();
  return first.callsMissed();
}

TEST(CallsTrainer, RightWrongAndRepeatedAnswersSetSpeedPointsAndResult) {
  const std::vector<std::string> calls = callsOfTheSession();
  ASSERT_EQ(calls.size(), 4u);

  CallsSession session;
  session.keys.type(calls[0], ANSWER_GAP);  // right at 20 wpm
  session.keys.type("\r");
  session.keys.type("X1X", ANSWER_GAP);  // wrong at 21 wpm
  session.keys.type("\r");
  session.press(KeyPress::function(7), ANSWER_GAP);  // heard again at 18.9 wpm
  session.keys.type(calls[2], ANSWER_GAP);
  session.keys.type("\r");
  session.keys.type("\x1b", ANSWER_GAP);  // ends during the fourth call's answer
  session.keys.type(" ", 2 * SECOND);     // the key that closes the result

  const SimRig::Outcome outcome = session.run();
  ASSERT_TRUE(outcome.exitStatus.has_value());
  EXPECT_EQ(*outcome.exitStatus, 0);

  // Every mark of the first three calls, the third twice, and the fourth: it had sounded
  // before the Esc.
  const int marks = marksOf(session, calls[0]) + marksOf(session, calls[1]) + 2 * marksOf(session, calls[2]) +
                    marksOf(session, calls[3]);
  EXPECT_EQ(static_cast<int>(session.audio.audibleTones().size()), marks);

  const int firstPoints = static_cast<int>(calls[0].size()) * 20;
  const int thirdPoints = static_cast<int>(std::lround(calls[2].size() * 18.9)) / 2;
  const std::string result = session.rowsText(1, 25);
  EXPECT_NE(result.find("Calls answered 3 of 4     right 2 (67 %)"), std::string::npos) << result;
  EXPECT_NE(result.find("Points " + std::to_string(firstPoints + thirdPoints)), std::string::npos) << result;
  EXPECT_NE(result.find("Best speed 20.0 wpm"), std::string::npos) << result;
  EXPECT_NE(result.find(calls[1] + std::string(12 - calls[1].size(), ' ') + " typed X1X          at 21.0 wpm"),
            std::string::npos)
      << result;
}

TEST(CallsTrainer, ATestIsOneLineOfTheRunLogThatTheProgressReportReads) {
  const std::vector<std::string> calls = callsOfTheSession();
  CallsSession session;
  session.state.scoring = RunScoringOptions{false, "runs.log"};
  session.keys.type(calls[0], ANSWER_GAP);
  session.keys.type("\r");
  session.keys.type("nothing", ANSWER_GAP);
  session.keys.type("\r");
  session.keys.type("\x1b", ANSWER_GAP);
  session.keys.type(" ", 2 * SECOND);
  ASSERT_EQ(session.run().exitStatus, 0);

  const std::optional<std::string> log = session.writtenFiles.contents("runs.log");
  ASSERT_TRUE(log);
  const ParsedRunLog parsed = parseRunLog(*log);
  EXPECT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 1u);
  const RunLogEntry& entry = parsed.entries[0];
  EXPECT_EQ(entry.mode, "calls");
  EXPECT_EQ(entry.characters, std::to_string(calls[0].size() * 20) + " points");
  EXPECT_FLOAT_EQ(entry.overallWpm, 20);
  EXPECT_FLOAT_EQ(entry.characterWpm, 20);
  EXPECT_EQ(entry.sent, 2);
  EXPECT_EQ(entry.correct, 1);
  EXPECT_EQ(entry.wrong, 1);
  EXPECT_FLOAT_EQ(entry.accuracyPercent, 50);
  EXPECT_EQ(entry.mostMissed, calls[1]);
  EXPECT_NE(progressReport(parsed, BarGlyphs::ascii()).find("calls"), std::string::npos);
}

TEST(CallsTrainer, EachCallIsSentAtItsSpeedWithoutFarnsworthSpacing) {
  const std::vector<std::string> calls = callsOfTheSession();
  CallsSession session;
  session.keys.type(calls[0], ANSWER_GAP);
  session.keys.type("\r");
  session.keys.type("\x1b", ANSWER_GAP);
  session.keys.type(" ", 2 * SECOND);
  session.run();
  // A dit lasts 1.2 / wpm seconds: 60 ms at 20 wpm, 57.1 ms at 21 wpm, for the second call.
  const std::vector<ScheduledTone> tones = session.audio.audibleTones();
  const auto shortestMs = [&](std::size_t from, std::size_t to) {
    double shortest = 1e9;
    for (std::size_t i = from; i < to; ++i) shortest = std::min(shortest, startOfFastTick(tones[i].lengthTicks) / 1e6);
    return shortest;
  };
  const std::size_t firstMarks = static_cast<std::size_t>(marksOf(session, calls[0]));
  ASSERT_GT(tones.size(), firstMarks);
  EXPECT_NEAR(shortestMs(0, firstMarks), 60.0, 1.8);
  EXPECT_NEAR(shortestMs(firstMarks, tones.size()), 1200.0 / 21, 1.8);
}

TEST(CallsTrainer, OnTheAirTheBandGoesOnUnderTheAnswerAndIsQuietAfterTheTest) {
  const std::vector<std::string> calls = callsOfTheSession();
  CallsSession session;
  session.state.band.snrDb = 10;
  session.keys.type(calls[0], ANSWER_GAP);
  session.keys.type("\r");
  session.keys.type("\x1b", ANSWER_GAP);
  session.keys.type(" ", 2 * SECOND);
  ASSERT_EQ(session.run().exitStatus, 0);
  // From the first call's start to the Esc the timeline holds tones back to back, silences
  // included, so the noise rendered with them never stops; none follow the test.
  const std::vector<ScheduledTone>& tones = session.audio.tones();
  ASSERT_GT(tones.size(), 10u);
  for (std::size_t i = 1; i < tones.size(); ++i) EXPECT_EQ(tones[i].startTick, tones[i - 1].endTick()) << i;
  const Nanos lastEnd = startOfFastTick(tones.back().endTick());
  EXPECT_LT(lastEnd, session.clock.now() - 1 * SECOND) << "the band fell quiet with the test's end";
}

}  // namespace
}  // namespace tonwick
