// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// What the chosen mode leads to once its dialogue is done.
enum class ModeOutcome {
  Practice,      // choices 1-5: the practice screen, then the practice loop
  HandKey,       // choice 6: the practice screen, then hand-key practice
  EndOfProgram,  // choice 7
};

// The dialogue of the chosen menu entry: its options, the practice source, the speeds.
ModeOutcome setUpMode(ProgramState& state);

}  // namespace tonwick
