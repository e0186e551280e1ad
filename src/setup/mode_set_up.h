// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// The dialogue of the chosen menu entry: its options, the practice source, the speeds.
// Sets the run's mode and answers what it runs next.
ModeRun setUpMode(ProgramState& state);

// Questions the trainers beyond the menu share with the practice modes.
// The Koch count; the characters it gives become the pick string.
void askKochCount(ProgramState& state);
// The overall and character speeds, within the speed limits.
void askSpeeds(ProgramState& state);
// The practice file's name, which becomes the source's name.
void askPracticeFileName(ProgramState& state);

}  // namespace tonwick
