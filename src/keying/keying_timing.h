// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/time/fast_tick.h"

namespace tonwick {

// The learner's timing as measured from what they keyed, each length in dits (the mean
// dit mark). What was never keyed (no dahs, no word space) stays unmeasured.
struct KeyingTiming {
  std::optional<double> dahDits;         // 3 in well-timed sending
  std::optional<double> elementGapDits;  // 1
  std::optional<double> letterGapDits;   // 3
  std::optional<double> wordGapDits;     // 7
};

// Gathers the marks and gaps of the key and sorts them into dits and dahs, and into
// element, letter and word gaps, by their own lengths (clusters on a logarithmic scale,
// starting from the nominal 1, 3 and 7 dits), so that the measure does not depend on
// where a decoder drew its lines. A gap of more than PAUSE_DITS is a pause, not a space.
class KeyingTimingRecorder {
 public:
  static constexpr double PAUSE_DITS = 15;

  void keyDown(Nanos time);
  void keyUp(Nanos time);
  KeyingTiming measure() const;

 private:
  std::vector<double> marks_;
  std::vector<double> gaps_;
  bool down_ = false;
  bool keyedBefore_ = false;
  Nanos downAt_ = 0;
  Nanos upAt_ = 0;
};

// The measure as two lines for a result screen, the nominal values in brackets.
std::vector<std::string> timingLines(const KeyingTiming& timing);
// A line of advice for each length off its nominal value by more than a quarter.
std::vector<std::string> timingAdvice(const KeyingTiming& timing);

}  // namespace tonwick
