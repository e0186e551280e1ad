// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// The function keys that change the tone and the speeds while code is sent. Each changes
// its setting by one step within its limits, recomputes the timing plan where a speed
// changed, and redraws the header. Changes stay in the settings for later runs.
void lowerTone(ProgramState& state);            // F1: -10 Hz, not below 50
void raiseTone(ProgramState& state);            // F2: +10 Hz, not above 32760
void lowerOverallSpeed(ProgramState& state);    // F3: -1 wpm, not below 1
void raiseOverallSpeed(ProgramState& state);    // F4: +1 wpm, not above 50
void lowerCharacterSpeed(ProgramState& state);  // F5: -1 wpm; the plan keeps it at the overall speed
void raiseCharacterSpeed(ProgramState& state);  // F6: +1 wpm, not above 50

// F1-F6 to the handlers above and F9 to the pause, in that order.
void armLiveControls(ProgramState& state);

}  // namespace tonwick
