// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// The whole program on a platform: start-up once, then restart point, menu, mode dialogue
// and one run, over and over. Answers the exit status: 0 after "End program", 1 after a
// fatal error or Ctrl-Break (once the closing prompt has had its key).
int runProgram(ProgramState& state);

}  // namespace tonwick
