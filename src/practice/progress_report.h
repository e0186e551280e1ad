// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "practice/run_log.h"

namespace tonwick {

// The characters an accuracy bar is drawn with: a whole cell, and the cells filled by one
// to seven eighths where the terminal has such glyphs.
struct BarGlyphs {
  std::string full;
  std::vector<std::string> eighths;  // empty: the bar is rounded to whole cells

  static BarGlyphs blockElements();  // Unicode block elements, for a UTF-8 terminal
  static BarGlyphs ascii();          // '#', for any other
};

// How many runs the table of the last runs shows, and the width of a bar at 100 %.
inline constexpr std::size_t LAST_RUNS_SHOWN = 10;
inline constexpr int BAR_CELLS = 40;

// The progress a run log shows: the last runs, for each Koch count the best accuracy and
// whether it reached the Koch method's 90 %, and one line a day with a bar of the
// accuracy of that day's runs.
std::string progressReport(const ParsedRunLog& log, const BarGlyphs& glyphs);

}  // namespace tonwick
