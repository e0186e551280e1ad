// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/numbers/seeded_draws.h"

#include "records/practice_modes.h"
#include "records/screen_areas.h"

namespace tonwick {

// One record for the whole run of the program: the source of the run, set by the mode
// dialogue, and the counters and picks of the practice loop and the group pickers.
struct PracticeState {
  const PracticeMode* mode = nullptr;  // the row of PRACTICE_MODES the run is in
  std::string sourceName;
  int randomSource = 0;
  int stringSource = 0;
  int repeatTwice = 0;
  int avoidRepeat = 0;
  std::string pickString;
  float pickCount = 0;
  float setSize = 0;
  int groupChars = 0;
  int groupsOnLine = 0;
  int lastPick = 0;
  int lastDoubledPick = 0;
  float startTime = 0;
  int currentIndex = 0;
  std::string currentChar;
  int copyRow = COPY_WINDOW_TOP_ROW;
  int copyColumn = COPY_WINDOW_FIRST_COLUMN;
  int copyCount = 1;
  int lastKeyWasBackspace = 0;
  // A focused run: one weight for each character the pickers draw from, and the draws;
  // empty weights, the classic picks.
  std::vector<double> focusWeights;
  SeededDraws focusDraws{0};
};

}  // namespace tonwick
