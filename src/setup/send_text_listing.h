// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// Asks for the send text file and lists it in the send window, which scrolls when the
// text is longer than its ten rows.
void listSendText(ProgramState& state);

}  // namespace tonwick
