// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/calls_trainer.h"

#include "practice/practice_screen.h"
#include "records/speed_limits.h"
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

}  // namespace

void runCallsTrainer(ProgramState& state) {
  const CallsSetUp setUp = askCallsSetUp(state);
  setUpPracticeScreen(state);
  // Seeded from the monotonic clock to the nanosecond: every session its own calls.
  const std::vector<CallAnswer> answers =
      runCallsTest(state, setUp, static_cast<std::uint64_t>(state.platform.clock.now()));
  showCallsResult(state, summariseCalls(answers), setUp.callCount, "");
}

}  // namespace tonwick
