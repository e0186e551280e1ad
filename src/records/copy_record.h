// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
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

}  // namespace tonwick
