// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "practice/live_controls.h"
#include "practice/pause.h"
#include "records/program_state.h"

namespace tonwick {

// Draws the practice screen (legend, help, dividers), arms the live controls, computes
// the timing plan and draws the header. Expects the whole screen as the text window;
// leaves the send window active with its cursor at row 5, column 1.
void setUpPracticeScreen(ProgramState& state);

// Rows 1-3: tone and speeds, legend, help. Erases the elapsed time until the next
// character shows it again.
void drawHeader(ProgramState& state);

// The time since the run started, on row 3 from column 55.
void showElapsedTime(ProgramState& state);

}  // namespace tonwick
