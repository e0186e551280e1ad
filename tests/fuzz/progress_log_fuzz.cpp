// SPDX-License-Identifier: GPL-3.0-or-later
// Any file read as the run log of --progress: every line is an entry or a problem named by
// its line number, an entry written out again reads back as the same line, and the report
// is drawn from whatever was read, with either set of bar glyphs.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "practice/progress_report.h"
#include "practice/run_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tonwick::ParsedRunLog log = tonwick::parseRunLog(text);

  int lastProblemLine = 0;
  for (const tonwick::RunLogProblem& problem : log.problems) {
    if (problem.lineNumber <= lastProblemLine || problem.reason.empty()) std::abort();
    lastProblemLine = problem.lineNumber;
  }
  if (log.entries.size() + log.problems.size() > size) std::abort();

  for (const tonwick::RunLogEntry& entry : log.entries) {
    // Written out, the entry is one line; read back and written again, the same line.
    const std::string line = tonwick::formatRunLogLine(entry);
    if (line.find('\n') != line.size() - 1) std::abort();
    const tonwick::ParsedRunLog again = tonwick::parseRunLog(line);
    if (again.entries.size() != 1 || !again.problems.empty()) std::abort();
    if (tonwick::formatRunLogLine(again.entries[0]) != line) std::abort();
  }

  (void)tonwick::progressReport(log, tonwick::BarGlyphs::blockElements());
  (void)tonwick::progressReport(log, tonwick::BarGlyphs::ascii());
  return 0;
}
