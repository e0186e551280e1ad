// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/echo_judging.h"

#include <algorithm>
#include <map>

#include "practice/copy_alignment.h"

namespace tonwick {

// Judges echoes through alignCopy: a word matches when every aligned column is Correct, and an
// alignment without columns matches too. tallyEcho relies on the same alignment, so its right
// counts and its wrong characters follow one rule.
bool echoMatches(std::string_view sent, std::string_view keyed) {
  const std::vector<AlignedColumn> columns = alignCopy(sent, keyed);
  return std::all_of(columns.begin(), columns.end(),
                     [](const AlignedColumn& column) { return column.kind == AlignedKind::Correct; });
}

EchoTally tallyEcho(const std::vector<EchoWord>& words) {
  EchoTally tally;
  std::map<char, int> wrong;
  for (const EchoWord& word : words) {
    if (word.keyed.empty()) continue;
    ++tally.words;
    if (word.rightAtFirstTry()) ++tally.rightAtFirstTry;
    if (word.right()) ++tally.rightInTheEnd;
    for (const std::string& keyed : word.keyed) {
      // Every try counts, so a character missed in two tries of a word adds two.
      for (const AlignedColumn& column : alignCopy(word.sent, keyed))
        if (column.kind == AlignedKind::Wrong || column.kind == AlignedKind::Missed) ++wrong[column.sent];
    }
  }
  tally.keyedWrong.assign(wrong.begin(), wrong.end());
  // Stable, so characters with equal counts stay in the map's character order.
  std::stable_sort(tally.keyedWrong.begin(), tally.keyedWrong.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  return tally;
}

}  // namespace tonwick
