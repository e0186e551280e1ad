// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/focused_picks.h"

#include <deque>

#include "practice/focus_weights.h"

namespace tonwick {

void prepareFocusedPicks(ProgramState& state, std::string_view characters, char newest) {
  PracticeState& practice = state.practice;
  practice.focusWeights.clear();
  if (!state.scoring.focus) return;
  // Only the latest runs are kept while the log streams past, however long it is.
  std::deque<RunLogEntry> latest;
  RunLogReader reader([&latest](const RunLogEntry& entry) {
    latest.push_back(entry);
    if (latest.size() > FOCUS_RUNS) latest.pop_front();
  });
  // A log not written yet is a learner's first run: every character keeps its plain share.
  if (state.platform.files.readWhole(state.scoring.logPath, [&reader](std::string_view bytes) { reader.read(bytes); }))
    reader.finish();
  practice.focusWeights =
      focusWeights(missedCounts(std::vector<RunLogEntry>(latest.begin(), latest.end())), characters, newest);
  practice.focusDraws = SeededDraws(static_cast<std::uint64_t>(state.platform.clock.now()));
}

}  // namespace tonwick
