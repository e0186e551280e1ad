// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_score.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "alphabet/morse_alphabet.h"
#include "practice/group_pickers.h"

namespace tonwick {
namespace {

// Turns the record of one run into its score without changing the record. scoreRun strips the
// copy, cuts the sent text to the stretch the user can be held to, aligns the two, and draws the
// tally, the trouble characters and the Koch step from that. Counts and time both use the
// shortened text, so accuracy and speed describe the same stretch.
constexpr float SECONDS_PER_DAY = 24 * 60 * 60;
constexpr float CHARACTERS_PER_WORD = 5;

float toOneDecimal(double value) { return static_cast<float>(std::round(value * 10) / 10); }

// The characters the copy is set against.
std::size_t windowOf(const CopyRecord& record) {
  if (!record.stoppedByUser) return record.sent.size();
  // Without any copy key the window is just the first group. The minimum below matters when the
  // run stopped before a full group more had been sent.
  const std::size_t copiedUpTo = record.anyCopyKey ? record.sentBeforeLastCopyKey : 0;
  return std::min(record.sent.size(), copiedUpTo + GROUP_LENGTH);
}

// From the start of the run to the end of the last scored character: the showing of the
// next one, or the end of the run.
float scoredSeconds(const CopyRecord& record, std::size_t scored) {
  // Times are indexed from 0, so with 20 characters scored, entry 20 is the showing of the 21st,
  // which ends the scored stretch.
  const float end = scored < record.sentTimes.size() ? record.sentTimes[scored] : record.endTime;
  float seconds = end - record.startTime;
  // Clock times are seconds of the day: a start at 86390 and an end at 20 give -86370, and adding
  // a day makes it 30.
  if (seconds < 0) seconds += SECONDS_PER_DAY;  // the run passed midnight
  return seconds;
}

// The sent text holds no blanks, so the copy must lose its own before the two are aligned. A copy
// of nothing but blanks thus counts as empty, and the run as abandoned.
std::string withoutBlanksAndLineEnds(const std::string& copy) {
  std::string characters;
  for (char c : copy) {
    if (c != ' ' && c != '\r') characters += c;
  }
  return characters;
}

std::vector<TroubleCharacter> troubleOf(const std::vector<AlignedColumn>& columns) {
  std::map<char, TroubleCharacter> bySent;
  std::map<char, std::map<char, int>> copiedAs;
  std::string firstSeen;  // equal counts keep the order in which they first went wrong
  for (const AlignedColumn& column : columns) {
    if (column.kind != AlignedKind::Wrong && column.kind != AlignedKind::Missed) continue;
    TroubleCharacter& trouble = bySent[column.sent];
    // A count of 0 marks an entry the map has just created, so each character joins firstSeen
    // once; the test must stay ahead of the increment.
    if (trouble.times == 0) firstSeen += column.sent;
    trouble.sent = column.sent;
    ++trouble.times;
    if (column.kind == AlignedKind::Missed) {
      ++trouble.missed;
    } else {
      ++copiedAs[column.sent][column.copied];
    }
  }
  std::vector<TroubleCharacter> list;
  for (char sent : firstSeen) {
    TroubleCharacter trouble = bySent[sent];
    for (const auto& [copied, times] : copiedAs[sent]) trouble.copiedAs.push_back({copied, times});
    // The map delivers the copied characters in code order, and the stable sort keeps that order
    // among equal counts.
    std::stable_sort(trouble.copiedAs.begin(), trouble.copiedAs.end(),
                     [](const auto& a, const auto& b) { return a.times > b.times; });
    list.push_back(trouble);
  }
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.times > b.times; });
  // Cutting only after the sort keeps the most frequent ones.
  if (list.size() > TROUBLE_CHARACTERS_SHOWN) list.resize(TROUBLE_CHARACTERS_SHOWN);
  return list;
}

KochStep kochStepOf(int count, int scored, float accuracyPercent) {
  KochStep step;
  step.count = count;
  step.judged = scored >= KOCH_SAMPLE_CHARACTERS;
  // The accuracy is already rounded to one decimal, so 89.96 arrives as 90.0 and passes.
  step.passed = step.judged && accuracyPercent >= KOCH_PASS_PERCENT;
  if (step.passed && count < static_cast<int>(KOCH_ORDER.size())) {
    // The order is indexed from 0: after a run with 12 characters, entry 12 is the 13th, the first
    // one not yet used. With the whole order in use both next fields stay 0.
    step.nextCharacter = KOCH_ORDER[static_cast<std::size_t>(count)];
    step.nextCount = count + 1;
  }
  return step;
}

}  // namespace

RunScore scoreRun(const CopyRecord& record, int kochCount) {
  RunScore score;
  const std::string copy = withoutBlanksAndLineEnds(record.copy);
  std::string_view sent = std::string_view(record.sent).substr(0, windowOf(record));
  // What the user had not copied yet when they stopped is not missed: they stopped there.
  if (record.stoppedByUser) sent = sent.substr(0, copiedStretchOf(sent, copy));
  const std::vector<AlignedColumn> columns = alignCopy(sent, copy);
  const std::size_t scored = sent.size();

  score.sentCount = static_cast<int>(record.sent.size());
  score.scoredCount = static_cast<int>(scored);
  score.copiedCount = static_cast<int>(copy.size());
  score.tally = tallyOf(columns);
  // Extra characters enlarge the divisor, so surplus typing costs accuracy: 45 correct of 48
  // scored with 2 extra is 45 of 50, or 90 %.
  const int counted = score.scoredCount + score.tally.extra;
  if (counted > 0) score.accuracyPercent = toOneDecimal(100.0 * score.tally.correct / counted);
  const float seconds = scoredSeconds(record, scored);
  // 100 correct characters in 120 seconds are 20 words in 2 minutes, 10 wpm. Without a positive
  // time the speed stays 0.
  if (seconds > 0)
    score.effectiveWpm = toOneDecimal(score.tally.correct / CHARACTERS_PER_WORD / (seconds / 60));
  score.trouble = troubleOf(columns);
  if (kochCount > 0) score.koch = kochStepOf(kochCount, score.scoredCount, score.accuracyPercent);
  return score;
}

}  // namespace tonwick
