// SPDX-License-Identifier: GPL-3.0-or-later
// Any file read as the run log of --progress: every line is an entry or a problem named by
// its line number, read in blocks it reads as whole, an entry written out again reads back
// as the same line, and the report is drawn from whatever was read, with either set of bar
// glyphs, with no control byte in it but its line ends.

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
    // Written out, the entry is one line; read back and written again, the same line. (An
    // entry from a log without the wrong and missed columns has them as 0: its counts need
    // not add up as this version's lines must.)
    const std::string line = tonwick::formatRunLogLine(entry);
    if (line.find('\n') != line.size() - 1) std::abort();
    if (static_cast<long long>(entry.correct) + entry.wrong + entry.missed != entry.sent) continue;
    const tonwick::ParsedRunLog again = tonwick::parseRunLog(line);
    if (again.entries.size() != 1 || !again.problems.empty()) std::abort();
    if (tonwick::formatRunLogLine(again.entries[0]) != line) std::abort();
  }

  // In blocks of a size the input's first byte picks.
  const std::size_t block = size == 0 ? 1 : 1 + data[0] % 64;
  tonwick::ParsedRunLog parts;
  tonwick::RunLogReader reader(
      [&parts](const tonwick::RunLogEntry& entry) { parts.entries.push_back(entry); });
  for (std::size_t at = 0; at < size; at += block) reader.read(text.substr(at, block));
  reader.finish();
  if (parts.entries != log.entries || reader.problems() != log.problems ||
      reader.problemsNotNamed() != log.problemsNotNamed)
    std::abort();

  for (const std::string& report : {tonwick::progressReport(log, tonwick::BarGlyphs::blockElements()),
                                    tonwick::progressReport(log, tonwick::BarGlyphs::ascii())}) {
    for (const char c : report) {
      if ((static_cast<unsigned char>(c) < ' ' && c != '\n') || c == '\x7F') std::abort();
    }
  }
  return 0;
}
