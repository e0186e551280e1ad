// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonwick {

// One scored run, as a line of the run log: tab-separated fields in the order of
// RUN_LOG_HEADER.
struct RunLogEntry {
  std::string dateTime;    // local, ISO 8601: 2024-03-09T18:05:41
  std::string mode;        // the log name of a scored mode (PRACTICE_MODES)
  std::string characters;  // the set's menu number, the user string, the file name or the Koch count
  float overallWpm = 0;
  float characterWpm = 0;
  float toneHz = 0;
  int sent = 0;  // characters scored
  int correct = 0;
  int wrong = 0;
  int missed = 0;
  int extra = 0;
  float accuracyPercent = 0;
  std::string mostMissed;  // "Q:3 G:2", the most often wrong or missed first

  bool operator==(const RunLogEntry&) const = default;
};

inline constexpr std::string_view RUN_LOG_HEADER =
    "date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\tmissed\textra\t"
    "accuracy\tmost_missed\n";

// The entry as one log line, line feed included. Tabs and other control characters in the
// text fields become blanks, so that a user string or a file name cannot split the line.
std::string formatRunLogLine(const RunLogEntry& entry);

struct RunLogProblem {
  int lineNumber = 0;  // from 1
  std::string reason;

  bool operator==(const RunLogProblem&) const = default;
};

struct ParsedRunLog {
  std::vector<RunLogEntry> entries;     // in the order of the file
  std::vector<RunLogProblem> problems;  // lines that did not parse, skipped
};

// Reads a run log. Header lines and empty lines are passed over; every other line that
// does not parse is named with its number and skipped. Any text is accepted.
ParsedRunLog parseRunLog(std::string_view text);

}  // namespace tonwick
