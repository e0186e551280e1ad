// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// tonwick --echo, after the start-up dialogue: what to send (Koch groups or the words of
// a file) and the speeds, the echo training on the hand key, its line in the run log when
// there is one, and its result.
void runEchoTrainer(ProgramState& state);

}  // namespace tonwick
