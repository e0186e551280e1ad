// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "practice/copy_alignment.h"
#include "records/copy_record.h"

namespace tonwick {

// The Koch method adds the next character once a run is copied with this accuracy, over
// at least KOCH_SAMPLE_CHARACTERS scored: fewer say too little about the learner.
inline constexpr float KOCH_PASS_PERCENT = 90;
inline constexpr int KOCH_SAMPLE_CHARACTERS = 50;
// The most often wrong or missed characters a result names.
inline constexpr std::size_t TROUBLE_CHARACTERS_SHOWN = 5;

// A sent character that was copied wrong or missed, and what was copied for it instead.
struct TroubleCharacter {
  char sent = 0;
  int times = 0;   // wrong and missed together
  int missed = 0;  // of those, not copied at all
  struct CopiedAs {
    char copied = 0;
    int times = 0;
    bool operator==(const CopiedAs&) const = default;
  };
  std::vector<CopiedAs> copiedAs;  // most often first

  bool operator==(const TroubleCharacter&) const = default;
};

struct KochStep {
  int count = 0;        // characters of the Koch order this run drew from
  bool judged = false;  // enough characters were scored to tell
  bool passed = false;
  char nextCharacter = 0;  // 0 when the run already had the whole order
  int nextCount = 0;
};

struct RunScore {
  int sentCount = 0;    // characters the run sent
  int scoredCount = 0;  // of those, the ones the copy is scored against
  int copiedCount = 0;  // characters the user copied
  CopyTally tally;
  float accuracyPercent = 0;  // correct of scored and extra, to one decimal
  float effectiveWpm = 0;     // correct characters a minute over five, to one decimal
  std::vector<TroubleCharacter> trouble;
  std::optional<KochStep> koch;

  // Nothing was copied: the user left the run, there is no accuracy to speak of.
  bool abandoned() const { return copiedCount == 0; }
};

// Scores a run. The copy of a run the user stopped with Esc is set only against what was
// sent up to the last copied key and one group after it, and the characters after the
// last one it copied do not count as missed: the user had stopped copying. kochCount is the number of Koch
// characters of a Koch run, 0 for others.
RunScore scoreRun(const CopyRecord& record, int kochCount);

}  // namespace tonwick
