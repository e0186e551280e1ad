// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "practice/run_log.h"
#include "records/program_state.h"

namespace tonwick {

// After a practice run, when runs are scored: scores the run of a mode that its row calls
// scored (the keyboard mode has no copy), appends it to the run log under the row's name
// and shows the result screen, as the options ask. Does nothing otherwise.
void finishScoredRun(ProgramState& state);

// Appends the entry, stamped with the date and time of now, to the run log the options
// name. Answers the empty text when it was written, otherwise what to tell the user.
std::string appendToRunLog(ProgramState& state, RunLogEntry entry);

}  // namespace tonwick
