// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonwick {

// The call-sign speed test's rules: how the speed follows the answers and what a call is
// worth.

// A right answer sends the next call this much faster, a wrong one this much slower. The
// step down is the larger, so the speed settles where about two calls in three are right
// instead of climbing past what the learner can copy; 5 % is felt (one wpm at 20) but ten
// right in a row still only take 20 wpm to 33.
inline constexpr float CALLS_SPEED_UP = 1.05F;
inline constexpr float CALLS_SLOW_DOWN = 0.90F;

// The speed of the next call, in wpm to one decimal, within the program's speed limits.
float nextCallWpm(float wpm, bool right);

// What was typed counts as the call when it is the same text, letters in either case,
// blanks before and after ignored.
bool answerMatches(std::string_view call, std::string_view typed);

// A right call is worth one point per character for every wpm it was sent at, so longer
// calls and faster ones count more; half of that (rounded down) when it was sent again.
// A wrong call is worth nothing.
int callPoints(std::string_view call, float wpm, bool right, bool repeated);

struct CallAnswer {
  std::string call;
  std::string typed;
  float wpm = 0;
  bool repeated = false;
  bool right = false;
  int points = 0;

  bool operator==(const CallAnswer&) const = default;
};

// Judges one answer: right or wrong and its points.
CallAnswer judgeCall(std::string call, std::string typed, float wpm, bool repeated);

struct CallsResult {
  int answered = 0;
  int right = 0;
  int totalPoints = 0;
  float bestWpm = 0;  // the fastest call answered right; 0 when none was
  std::vector<CallAnswer> missed;

  int rightPercent() const;  // rounded; 0 when nothing was answered
};

CallsResult summariseCalls(const std::vector<CallAnswer>& answers);

}  // namespace tonwick
