// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// Whether practice runs are scored, and where they are logged. Both off unless the user
// asks on the command line; then the runs of the scored modes (PRACTICE_MODES) are scored.
struct RunScoringOptions {
  bool showResult = false;  // the result screen after each run
  std::string logPath;      // empty: no log
  bool focus = false;       // random and Koch groups weighted by what the log says was missed

  bool active() const { return showResult || !logPath.empty(); }
};

}  // namespace tonwick
