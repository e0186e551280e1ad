// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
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
  bool abandoned = false;  // nothing was copied; the accuracy field reads RUN_ABANDONED

  bool operator==(const RunLogEntry&) const = default;
};

inline constexpr std::string_view RUN_LOG_HEADER =
    "date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\tmissed\textra\t"
    "accuracy\tmost_missed\n";

inline constexpr std::string_view RUN_ABANDONED = "abandoned";

// The entry as one log line, line feed included. Tabs and other control characters in the
// text fields become blanks, so that a user string or a file name cannot split the line.
std::string formatRunLogLine(const RunLogEntry& entry);

struct RunLogProblem {
  long long lineNumber = 0;  // from 1
  std::string reason;

  bool operator==(const RunLogProblem&) const = default;
};

// Lines longer than this are no log line (the longest text fields, a user string and a
// file name, take a few hundred bytes): named and skipped without being kept.
inline constexpr std::size_t LONGEST_RUN_LOG_LINE = 16384;
// How many lines that do not parse are named one by one; the rest are counted.
inline constexpr std::size_t RUN_LOG_PROBLEMS_NAMED = 10;

// Reads a run log as a stream, a block of bytes at a time, keeping no more than one line
// (of at most LONGEST_RUN_LOG_LINE bytes) and the first problems. Its columns are found by
// their names in the header line, so logs of other versions, with more or fewer columns,
// read as well; a header further down (two logs joined) names the columns of the lines
// below it, and a log without one is read in this version's order. Empty lines are passed
// over; every other line that does not parse is a problem, named with its number and
// skipped. Any bytes are accepted.
class RunLogReader {
 public:
  explicit RunLogReader(std::function<void(const RunLogEntry&)> takeEntry);

  void read(std::string_view bytes);
  void finish();  // the end of the log: a last line without its line end is read too

  const std::vector<RunLogProblem>& problems() const { return problems_; }  // the first ones
  long long problemsNotNamed() const { return problemsNotNamed_; }

 private:
  void takeLine(std::string_view line);
  void addProblem(std::string reason);

  std::function<void(const RunLogEntry&)> takeEntry_;
  std::vector<int> columnOfField_;  // for each field of RUN_LOG_HEADER, its column or -1
  std::size_t columns_ = 0;
  std::string line_;
  bool lineTooLong_ = false;
  long long lineNumber_ = 0;
  std::vector<RunLogProblem> problems_;
  long long problemsNotNamed_ = 0;
};

struct ParsedRunLog {
  std::vector<RunLogEntry> entries;     // in the order of the file
  std::vector<RunLogProblem> problems;  // the first lines that did not parse, skipped
  long long problemsNotNamed = 0;       // how many more did not parse
};

// A whole log in memory, read as RunLogReader reads it.
ParsedRunLog parseRunLog(std::string_view text);

}  // namespace tonwick
