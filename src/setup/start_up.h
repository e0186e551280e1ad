// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// Runs once when the program starts: the banner, the speed adjust and colour questions,
// the element weights, the symbol table and the start values of the other settings.
void startUp(ProgramState& state);

}  // namespace tonwick
