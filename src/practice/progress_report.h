// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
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
// The days a report keeps, the latest (over 270 years of daily practice): a log full of
// made-up dates cannot take more memory than these.
inline constexpr std::size_t MOST_DAYS_SHOWN = 100000;

// What the report shows, gathered run by run in bounded memory: the last runs, for each
// Koch count its runs and best accuracy, and each day's counts.
class ProgressTally {
 public:
  void add(const RunLogEntry& entry);

  struct KochCount {
    int runs = 0;
    std::optional<float> bestAccuracyPercent;  // none while no run scored enough to tell
  };
  struct Day {
    int runs = 0;
    long long correct = 0;
    long long counted = 0;
  };

  const std::deque<RunLogEntry>& lastRuns() const { return lastRuns_; }
  const std::map<int, KochCount>& kochCounts() const { return kochCounts_; }
  const std::map<std::string, Day>& days() const { return days_; }  // by ISO date
  long long runsOfDaysNotShown() const { return runsOfDaysNotShown_; }
  bool empty() const { return lastRuns_.empty(); }

 private:
  std::deque<RunLogEntry> lastRuns_;
  std::map<int, KochCount> kochCounts_;
  std::map<std::string, Day> days_;
  long long runsOfDaysNotShown_ = 0;
};

// The progress a run log shows: the last runs, for each Koch count the best accuracy and
// whether it reached the Koch method's 90 %, and one line a day with a bar of the
// accuracy of that day's runs. A text from the log is shown with every byte that is not a
// printable character as an escape of its own (\x1B), so that it cannot act on the
// terminal.
std::string progressReport(const ProgressTally& tally, const BarGlyphs& glyphs);
std::string progressReport(const ParsedRunLog& log, const BarGlyphs& glyphs);

// The text as shown: printable UTF-8 as it is, any other byte as \xHH.
std::string printableText(std::string_view text);

}  // namespace tonwick
