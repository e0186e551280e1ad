// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// After a practice run, when runs are scored: scores the run of choices 1, 2, 4 and 5
// (the keyboard mode has no copy), appends it to the run log and shows the result
// screen, as the options ask. Does nothing otherwise.
void finishScoredRun(ProgramState& state);

}  // namespace tonwick
