// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "records/program_state.h"

namespace tonwick {

inline constexpr int GROUP_LENGTH = 5;
inline constexpr int GROUPS_PER_LINE = 13;

// Both pickers first close a finished group (a blank, then a word gap) and a finished line
// of groups (a line end) in the send window, then pick.

// Random mode: a table index from the first setSize entries, each equally likely.
int nextRandomIndex(ProgramState& state);

// User characters and Koch: one character of pickString under the run's repeat rule
// (pairs with repeatTwice, no position twice in a row with avoidRepeat); the empty text
// for a position beyond the end of the string.
std::string nextStringCharacter(ProgramState& state);

}  // namespace tonwick
