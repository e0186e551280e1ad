// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/calls_trainer.h"

#include "practice/practice_screen.h"
#include "practice/run_scoring.h"
#include "records/speed_limits.h"
#include "training/band_on_air.h"
#include "setup/main_menu.h"
#include "setup/prompts.h"
#include "training/calls_test.h"

namespace tonwick {
namespace {

constexpr int MOST_CALLS = 1000;

CallsSetUp askCallsSetUp(ProgramState& state) {
  Console& console = state.platform.console;
  TrainerSettings& settings = state.settings;
  console.resetTextWindow();
  console.clearWindow();
  console.endLine();
  console.printText("  Call sign speed test", true);
  console.endLine();
  console.printText(" (50 wpm maximum)", true);
  console.endLine();
  console.printText("Starting character wpm ");
  promptNumber(console, settings.characterWpm);
  if (settings.characterWpm > HIGHEST_WPM) settings.characterWpm = HIGHEST_WPM;
  if (!(settings.characterWpm >= LOWEST_WPM)) settings.characterWpm = LOWEST_WPM;
  console.endLine();
  float callCount = 50;
  do {
    console.printText("Number of calls (1-1000)");
    promptNumber(console, callCount);
  } while (!isMenuAnswer(callCount, 1, MOST_CALLS));
  console.endLine();
  do {
    console.printText("Tone Hz (100-3000)");
    promptNumber(console, settings.toneHz);
  } while (!isMenuAnswer(settings.toneHz, 100, 3000));
  return CallsSetUp{settings.characterWpm, static_cast<int>(callCount)};
}

// The test as one line of the run log: the calls answered count as the characters sent,
// the right ones as correct; the points stand where a practice run names its characters,
// the starting speed as the overall and the best speed as the character speed.
RunLogEntry logEntryOf(const ProgramState& state, const CallsSetUp& setUp, const CallsResult& result) {
  RunLogEntry entry;
  entry.mode = state.trainer->logName;
  entry.characters = std::to_string(result.totalPoints) + " points";
  entry.overallWpm = setUp.startWpm;
  entry.characterWpm = result.bestWpm;
  entry.toneHz = state.settings.toneHz;
  entry.sent = result.answered;
  entry.correct = result.right;
  entry.wrong = result.answered - result.right;
  entry.accuracyPercent = 100.0F * static_cast<float>(result.right) / static_cast<float>(result.answered);
  for (const CallAnswer& miss : result.missed) {
    if (!entry.mostMissed.empty()) entry.mostMissed += ' ';
    entry.mostMissed += miss.call;
  }
  return entry;
}

}  // namespace

void runCallsTrainer(ProgramState& state) {
  const CallsSetUp setUp = askCallsSetUp(state);
  setUpPracticeScreen(state);
  std::vector<CallAnswer> answers;
  {
    const BandOnAir onAir(state);
    // Seeded from the monotonic clock to the nanosecond: every session its own calls.
    answers = runCallsTest(state, setUp, static_cast<std::uint64_t>(state.platform.clock.now()));
  }
  const CallsResult result = summariseCalls(answers);
  std::string logFailure;
  // A test ended before its first answer has nothing to log.
  if (!state.scoring.logPath.empty() && result.answered > 0)
    logFailure = appendToRunLog(state, logEntryOf(state, setUp, result));
  if (!logFailure.empty() && state.logFailure.empty()) state.logFailure = logFailure;
  showCallsResult(state, result, setUp.callCount, logFailure);
}

}  // namespace tonwick
