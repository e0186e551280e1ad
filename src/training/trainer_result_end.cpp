// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/trainer_result_end.h"

namespace tonwick {

// Type-ahead is discarded after the prompt is printed and directly before the wait, so a key
// pressed earlier cannot end it. An empty logFailure prints nothing.
void endTrainerResult(ProgramState& state, const std::string& logFailure) {
  Console& console = state.platform.console;
  if (!logFailure.empty()) {
    console.endLine();
    console.printText("   " + logFailure, true);
  }
  console.endLine();
  console.printText("   Press any key to end");
  state.platform.keyboard.discardTypeAhead();
  state.platform.keyboard.waitForKey();
}

}  // namespace tonwick
