// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_scoring.h"

#include <cstdio>

#include "practice/run_log.h"
#include "practice/run_result_screen.h"
#include "practice/run_score.h"

namespace tonwick {
namespace {

// Closes a practice run: finishScoredRun scores the copy record, logs the result when a log path
// is set, and shows it when asked. The helpers gather the log entry from the settings, the
// practice state and the score; appendToRunLog adds the time stamp just before writing. A failed
// write does not end the work but travels on as text, to the result screen and into the program
// state.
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

// What the run drew its characters from, as the log names it.
std::string charactersField(const ProgramState& state, CharacterSource source) {
  // All sources are listed and there is no default, so a compiler that checks switches can point
  // out a newly added one.
  switch (source) {
    case CharacterSource::RandomSet:
      return std::to_string(static_cast<int>(state.settings.characterSetChoice));
    case CharacterSource::UserString:
      return state.practice.pickString;
    case CharacterSource::KochString:
      // The pick string of a Koch run holds the characters in play, so its length is the Koch
      // count, as finishScoredRun also takes it.
      return std::to_string(state.practice.pickString.size());
    case CharacterSource::TextFile:
      return state.practice.sourceName;
    case CharacterSource::Keyboard:
    case CharacterSource::CallSigns:  // the trainers log themselves
    case CharacterSource::EchoWords:
    case CharacterSource::None:
      break;
  }
  return {};
}

// The date stays empty here, since appendToRunLog fills it in. The sent field takes the scored
// count, not all that was sent, so that it fits the tally beside it.
RunLogEntry logEntryOf(ProgramState& state, const RunScore& score, const PracticeMode& mode) {
  RunLogEntry entry;
  entry.mode = mode.logName;
  entry.characters = charactersField(state, mode.source);
  entry.overallWpm = state.settings.overallWpm;
  entry.characterWpm = state.settings.characterWpm;
  entry.toneHz = state.settings.toneHz;
  entry.sent = score.scoredCount;
  entry.correct = score.tally.correct;
  entry.wrong = score.tally.wrong;
  entry.missed = score.tally.missed;
  entry.extra = score.tally.extra;
  entry.accuracyPercent = score.accuracyPercent;
  entry.abandoned = score.abandoned();
  entry.mostMissed = mostMissedField(score);
  return entry;
}

}  // namespace

// The entry is taken by value, so the stamp goes into this function's own copy.
std::string appendToRunLog(ProgramState& state, RunLogEntry entry) {
  const std::string& path = state.scoring.logPath;
  Platform& platform = state.platform;
  std::string reason;
  // Both are needed, the calendar for the stamp and the appender for the write; either may be
  // null, and then nothing is written.
  if (platform.appender == nullptr || platform.calendar == nullptr) {
    reason = "no file can be written here";
  } else {
    entry.dateTime = isoDateTime(platform.calendar->now());
    reason = platform.appender->append(path, RUN_LOG_HEADER, formatRunLogLine(entry));
  }
  if (reason.empty()) return {};
  return "The run log " + path + " could not be written: " + reason;
}

void finishScoredRun(ProgramState& state) {
  if (!state.scoring.active()) return;
  const PracticeMode* mode = state.practice.mode;
  if (mode == nullptr || !mode->scored()) return;

  // A count of 0 keeps scoreRun from working out a Koch step for the other modes.
  const int kochCount =
      mode->result == RunResult::TallyAndKoch ? static_cast<int>(state.practice.pickString.size()) : 0;
  const RunScore score = scoreRun(state.copyRecord, kochCount);
  std::string logFailure;
  // Logging comes before the result screen, which waits for a key and also has to show a failure.
  if (!state.scoring.logPath.empty()) logFailure = appendToRunLog(state, logEntryOf(state, score, *mode));
  // Only the first failure is kept in the state; a later one still reaches its own result screen.
  if (!logFailure.empty() && state.logFailure.empty()) state.logFailure = logFailure;
  // Without the result screen the Koch setting stays as it is too, as the user never sees the
  // advice.
  if (!state.scoring.showResult) return;
  // The next Koch question offers the count the result advises.
  if (score.koch && score.koch->nextCount > 0)
    state.settings.kochCount = static_cast<float>(score.koch->nextCount);
  showRunResult(state, score, logFailure);
}

}  // namespace tonwick
