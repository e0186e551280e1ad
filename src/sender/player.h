// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// The player: sounds table entries as marks and gaps with the durations of the state's
// current timing plan, and supplies the extra silence of a word gap. It prints nothing;
// whoever shows the characters learns of each one through the state's "character starts"
// hook.

// Sends entry `index` (0-65): first the "character starts" hook, then its marks, each
// followed by an element gap, then the character gap. Returns once the character gap is
// accepted, so it is still sounding.
void sendSymbol(ProgramState& state, int index);
// One word gap request, on top of the silence already queued.
void sendWordGap(ProgramState& state);

}  // namespace tonwick
