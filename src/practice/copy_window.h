// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// Shows in the copy window every key typed since the last step, in one go and without
// waiting, then returns to the send window exactly where it was. Answers whether Esc was
// among the keys; keys after it stay unread.
bool copyWindowStep(ProgramState& state);

}  // namespace tonwick
