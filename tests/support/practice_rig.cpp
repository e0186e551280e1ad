// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/practice_rig.h"

#include "alphabet/morse_alphabet.h"
#include "practice/practice_loop.h"
#include "practice/practice_screen.h"
#include "sender/compute_timing_plan.h"

namespace tonwick::testing {

// Prepares a simulated program so that practice can run without its menus. The constructor fills
// in weights, symbols and timing, a use... method then picks the source, and runPracticeSession
// draws the screen and enters the loop. The weights are set before computeTimingPlan because the
// plan is worked out from them.
PracticeRig::PracticeRig() {
  state.weights = ElementWeights{1, 3, 1, 3, 7, 1};
  buildSymbolTable(state.symbols);
  computeTimingPlan(state.settings, state.weights, state.plan);
  platform.console.resetTextWindow();
  platform.console.clearWindow();
}

void PracticeRig::useMode(int menuNumber) {
  state.settings.menuChoice = static_cast<float>(menuNumber);
  state.practice.mode = practiceModeOfMenuChoice(state.settings.menuChoice);
}

void PracticeRig::useRandomSource(float setSize) {
  useMode(1);
  state.practice.sourceName = "random";
  // Each source method writes both flags, so a later choice replaces an earlier one; file and
  // keyboard clear both.
  state.practice.randomSource = 1;
  state.practice.stringSource = 0;
  state.practice.setSize = setSize;
}

void PracticeRig::useStringSource(std::string_view pickString, bool repeatTwice) {
  useMode(2);
  state.practice.sourceName = "user";
  state.practice.randomSource = 0;
  state.practice.stringSource = 1;
  state.practice.pickString = std::string(pickString);
  state.practice.pickCount = static_cast<float>(pickString.size());
  // The two flags are kept opposite: repeatTwice true gives 1 and 0, false gives 0 and 1.
  state.practice.repeatTwice = repeatTwice ? 1 : 0;
  state.practice.avoidRepeat = repeatTwice ? 0 : 1;
}

void PracticeRig::useFile(std::string_view contents) {
  useMode(4);
  state.practice.sourceName = "PRACTICE.TXT";
  state.practice.randomSource = 0;
  state.practice.stringSource = 0;
  // The file has to exist in the simulated file system before the next line opens it.
  files.addFile("PRACTICE.TXT", std::string(contents));
  platform.files.openTextFile("PRACTICE.TXT", 1);
}

void PracticeRig::useKeyboard() {
  useMode(3);
  state.practice.sourceName = "con";
  state.practice.randomSource = 0;
  state.practice.stringSource = 0;
  platform.files.openTextFile("con", 1);
}

PracticeRig::Ended PracticeRig::runUntilDone(const std::function<void()>& action) {
  try {
    // Only the two simulation endings become results; an exception of another type passes on to
    // the test.
    action();
    return Ended::Returned;
  } catch (const SimulationIdle&) {
    return Ended::Idle;
  } catch (const SimulationStopped&) {
    return Ended::Stopped;
  }
}

PracticeRig::Ended PracticeRig::runPracticeSession() {
  return runUntilDone([this] {
    // Set-up runs inside the action too, so an idle wait or stop there is also reported as an
    // ending.
    setUpPracticeScreen(state);
    runPractice(state);
  });
}

}  // namespace tonwick::testing
