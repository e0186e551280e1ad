// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// tonwick --calls, after the start-up dialogue: the test's questions with bracketed
// defaults, the test, its line in the run log when there is one, and its result.
void runCallsTrainer(ProgramState& state);

}  // namespace tonwick
