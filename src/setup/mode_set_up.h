#pragma once

#include "records/program_state.h"

namespace tonwick {

// The dialogue of the chosen menu entry: its options, the practice source, the speeds.
// Sets the run's mode and answers what it runs next.
ModeRun setUpMode(ProgramState& state);

}  // namespace tonwick
