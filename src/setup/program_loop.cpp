// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/program_loop.h"

#include "platform/errors/fatal_report.h"
#include "practice/practice_loop.h"
#include "practice/practice_screen.h"
#include "practice/run_scoring.h"
#include "training/band_on_air.h"
#include "setup/calls_trainer.h"
#include "setup/echo_trainer.h"
#include "setup/main_menu.h"
#include "setup/manual_key_sending.h"
#include "setup/mode_set_up.h"
#include "setup/start_up.h"

namespace tonwick {
namespace {

// Drives the program from start-up to its exit status. If start-up leaves a trainer in the state,
// that trainer runs once and the program ends; otherwise the menu loop sets up and runs one mode
// after another until an end is chosen. Fatal errors and breaks leave the loop as exceptions,
// which runProgram turns into a report and a non-zero status.
constexpr int EXIT_AFTER_FAULT = 1;

void runTrainer(ProgramState& state, const PracticeMode& trainer) {
  switch (trainer.run) {
    case ModeRun::CallsTest:
      runCallsTrainer(state);
      break;
    case ModeRun::EchoTest:
      runEchoTrainer(state);
      break;
    case ModeRun::PracticeLoop:
    case ModeRun::HandKey:
    case ModeRun::EndOfProgram:
      break;
  }
}

void runMenuLoop(ProgramState& state) {
  startUp(state);
  if (state.trainer != nullptr) {
    runTrainer(state, *state.trainer);
    return;
  }
  for (;;) {
    restartAtMenu(state);
    switch (setUpMode(state)) {
      case ModeRun::PracticeLoop:
        setUpPracticeScreen(state);
        {
          // The inner block ends this object's life as soon as the run returns or throws, so the
          // band and the fist are gone before finishScoredRun starts.
          const BandOnAir onAir(state);
          runPractice(state);
        }
        finishScoredRun(state);
        break;
      case ModeRun::HandKey:
        setUpPracticeScreen(state);
        runManualKeySending(state);
        break;
      case ModeRun::EndOfProgram:
      case ModeRun::CallsTest:  // the trainers come by option, never from the menu
      case ModeRun::EchoTest:
        return;
    }
  }
}

}  // namespace

int runProgram(ProgramState& state) {
  Platform& platform = state.platform;
  try {
    // A handler's own exceptions pass its sibling handlers by, so a break raised during a report
    // needs the outer try.
    try {
      runMenuLoop(state);
      platform.files.closeAll();
      platform.tone.silence();
      return 0;
    } catch (const FatalError& error) {
      reportFatal(platform, error);
    } catch (const BreakRequested&) {
      reportBreak(platform);
    }
  } catch (const BreakRequested&) {
    // A second Ctrl-Break during the closing prompt only ends it sooner.
  }
  return EXIT_AFTER_FAULT;
}

}  // namespace tonwick
