// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "records/copy_record.h"

namespace tonwick {

// What a practice run notes in its copy record while runs are scored.

// A character shown in the send window (the display text of a sent sign).
void noteSentCharacter(CopyRecord& record, std::string_view display, float time);

// One key the copy window took, Esc excepted. Blanks, line ends and keys with extended
// codes copy no character, and neither does a backspace: what it takes back is noted by
// noteCopyErased, as the copy window erases it.
void noteCopyKey(CopyRecord& record, std::string_view key);

// The copy window erased the character left of its cursor (a step that ended with a
// backspace), so the copy scored is the one on the screen.
void noteCopyErased(CopyRecord& record);

}  // namespace tonwick
