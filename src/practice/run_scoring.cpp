// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_scoring.h"

#include <cstdio>

#include "practice/run_log.h"
#include "practice/run_result_screen.h"
#include "practice/run_score.h"

namespace tonwick {
namespace {

constexpr int RANDOM_CHOICE = 1;
constexpr int USER_CHOICE = 2;
constexpr int FILE_CHOICE = 4;
constexpr int KOCH_CHOICE = 5;

std::string isoDateTime(const LocalDateTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hours,
                t.minutes, t.seconds);
  return text;
}

std::string mostMissedField(const RunScore& score) {
  std::string field;
  for (const TroubleCharacter& trouble : score.trouble) {
    if (!field.empty()) field += ' ';
    field += trouble.sent;
    field += ':' + std::to_string(trouble.times);
  }
  return field;
}

RunLogEntry logEntryOf(ProgramState& state, const RunScore& score, int choice) {
  RunLogEntry entry;
  entry.dateTime = isoDateTime(state.platform.calendar->now());
  switch (choice) {
    case RANDOM_CHOICE:
      entry.mode = "random";
      entry.characters = std::to_string(static_cast<int>(state.settings.characterSetChoice));
      break;
    case USER_CHOICE:
      entry.mode = "user";
      entry.characters = state.practice.pickString;
      break;
    case FILE_CHOICE:
      entry.mode = "file";
      entry.characters = state.practice.sourceName;
      break;
    default:
      entry.mode = "koch";
      entry.characters = std::to_string(state.practice.pickString.size());
      break;
  }
  entry.overallWpm = state.settings.overallWpm;
  entry.characterWpm = state.settings.characterWpm;
  entry.toneHz = state.settings.toneHz;
  entry.sent = score.scoredCount;
  entry.correct = score.tally.correct;
  entry.wrong = score.tally.wrong;
  entry.missed = score.tally.missed;
  entry.extra = score.tally.extra;
  entry.accuracyPercent = score.accuracyPercent;
  entry.mostMissed = mostMissedField(score);
  return entry;
}

// Answers the empty text when the run was logged, otherwise what to tell the user.
std::string logRun(ProgramState& state, const RunScore& score, int choice) {
  const std::string& path = state.scoring.logPath;
  Platform& platform = state.platform;
  std::string reason;
  if (platform.appender == nullptr || platform.calendar == nullptr) {
    reason = "no file can be written here";
  } else {
    reason =
        platform.appender->append(path, RUN_LOG_HEADER, formatRunLogLine(logEntryOf(state, score, choice)));
  }
  if (reason.empty()) return {};
  return "The run log " + path + " could not be written: " + reason;
}

}  // namespace

void finishScoredRun(ProgramState& state) {
  if (!state.scoring.active()) return;
  const int choice = static_cast<int>(state.settings.menuChoice);
  if (state.settings.menuChoice != static_cast<float>(choice)) return;
  if (choice != RANDOM_CHOICE && choice != USER_CHOICE && choice != FILE_CHOICE && choice != KOCH_CHOICE)
    return;

  const int kochCount = choice == KOCH_CHOICE ? static_cast<int>(state.practice.pickString.size()) : 0;
  const RunScore score = scoreRun(state.copyRecord, kochCount);
  std::string logFailure;
  if (!state.scoring.logPath.empty()) logFailure = logRun(state, score, choice);
  if (!logFailure.empty() && state.logFailure.empty()) state.logFailure = logFailure;
  if (state.scoring.showResult) showRunResult(state, score, logFailure);
}

}  // namespace tonwick
