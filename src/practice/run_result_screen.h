// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "practice/run_score.h"
#include "records/program_state.h"

namespace tonwick {

// The result of a scored run on the whole screen, until a key goes on to the menu.
// logFailure, when not empty, says why the run could not be logged.
void showRunResult(ProgramState& state, const RunScore& score, const std::string& logFailure);

}  // namespace tonwick
