// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying/keying_timing.h"
#include "platform/screen/console.h"
#include "records/program_state.h"

namespace tonwick {

// Hand-key sending with decoding ends on Esc with the learner's timing once this many
// letters were keyed: fewer say too little to measure.
inline constexpr int LETTERS_FOR_SUMMARY = 10;

// The learner's timing and a line of advice for each length that is off, at the cursor.
void printKeyingTiming(Console& console, const KeyingTiming& timing);

// The timing on the whole screen after hand-key sending, until a key goes on to the menu.
void showKeyingSummary(ProgramState& state, const KeyingTiming& timing);

}  // namespace tonwick
