// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// Hand-key practice on the practice screen: the send text, then the oscillator. Returns
// when the user presses Esc; the caller goes back to the restart point.
void runManualKeySending(ProgramState& state);

}  // namespace tonwick
