// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "records/program_state.h"

namespace tonwick {

// The end of a trainer's result screen: why the run log could not be written, if it could
// not, and the closing line; waits for a fresh key, so that keys typed with the Esc that
// ended the training cannot skip the result.
void endTrainerResult(ProgramState& state, const std::string& logFailure);

}  // namespace tonwick
