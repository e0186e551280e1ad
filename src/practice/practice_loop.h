// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// One practice run on the screen that setUpPracticeScreen left: a character at a time
// from the run's source, sent, shown in the send window, and (except in keyboard mode)
// followed by the copy window. Returns on Esc or at the end of the practice file. The
// mode set-up has set the run's mode.
void runPractice(ProgramState& state);

}  // namespace tonwick
