// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// The restart point every run returns to: the whole screen as the text window, cleared,
// the copy and group counters reset, the practice source closed; then the main menu.
void restartAtMenu(ProgramState& state);

// A menu answer counts only as one of its whole numbers; anything else asks again.
bool isMenuAnswer(float answer, int first, int last);

}  // namespace tonwick
