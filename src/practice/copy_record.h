#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonwick {

// What one practice run sent and what the user copied, kept only when runs are scored.
// Only characters count: nothing sent as a blank or a line end is kept, and the copy's
// blanks and line ends are left out when it is scored.
struct CopyRecord {
  std::string sent;              // each character sent, one code page 437 byte
  std::vector<float> sentTimes;  // readClock when each was shown
  std::string copy;              // the copy after its backspaces, blanks and line ends in it
  bool anyCopyKey = false;
  std::size_t sentBeforeLastCopyKey = 0;  // sent.size() when the last copied key was taken
  bool stoppedByUser = false;             // Esc in the copy window, not the end of the file
  float startTime = 0;
  float endTime = 0;
};

// A character shown in the send window (the display text of a sent sign).
void noteSentCharacter(CopyRecord& record, std::string_view display, float time);

// One key the copy window took, Esc excepted. A backspace takes back the key before it;
// blanks, line ends and keys with extended codes copy no character.
void noteCopyKey(CopyRecord& record, std::string_view key);

}  // namespace tonwick
