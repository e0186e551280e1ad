#pragma once

#include <string_view>

#include "records/copy_record.h"

namespace tonwick {

// What a practice run notes in its copy record while runs are scored.

// A character shown in the send window (the display text of a sent sign).
void noteSentCharacter(CopyRecord& record, std::string_view display, float time);

// The copy window ended a full line (COPY_LINE_KEYS): as after Enter, a backspace does
// not go back to the line above.
void noteCopyLineEnd(CopyRecord& record);

// One key the copy window took, Esc excepted. A backspace takes back the key before it;
// blanks, line ends and keys with extended codes copy no character.
void noteCopyKey(CopyRecord& record, std::string_view key);

}  // namespace tonwick
