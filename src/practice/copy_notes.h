// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "records/copy_record.h"

namespace tonwick {

// What a practice run notes in its copy record while runs are scored.

// A character shown in the send window (the display text of a sent sign).
void noteSentCharacter(CopyRecord& record, std::string_view display, float time);

// One key the copy window took, Esc excepted. A backspace takes back the key before it;
// blanks, line ends and keys with extended codes copy no character.
void noteCopyKey(CopyRecord& record, std::string_view key);

}  // namespace tonwick
