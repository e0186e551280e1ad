// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// F9: a blinking banner over the header's divider until any key comes; that key is
// consumed. Afterwards the colours are light grey on blue for the rest of the program.
void pausePractice(ProgramState& state);

}  // namespace tonwick
