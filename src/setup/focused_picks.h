// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "records/program_state.h"

namespace tonwick {

// With --focus, before a run of random or Koch groups: the weights of the characters the
// run draws from, read off the latest scored runs of the log, and draws seeded from the
// clock to the nanosecond (the classic seeding from the seconds of the time of day gives
// only sixty different lessons). Without it the picks stay the classic ones.
void prepareFocusedPicks(ProgramState& state, std::string_view characters, char newest);

}  // namespace tonwick
