// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/time/fast_tick.h"
#include "records/symbol_table.h"

namespace tonwick {

// Reads what the user keys as text: the marks and gaps of the key, in time on one
// timeline, measured against a dit unit. A mark shorter than DAH_FROM_UNITS units is a
// dit; a gap of CHARACTER_END_UNITS units ends a character and one of WORD_END_UNITS
// units makes a word space. The thresholds lie between the nominal 1 and 3 and between 3
// and 7 units (near their geometric means), so sending that is off by 30 % either way
// still falls on the right side of them.
class MorseDecoder {
 public:
  static constexpr double DAH_FROM_UNITS = 1.75;
  static constexpr double CHARACTER_END_UNITS = 1.75;
  static constexpr double WORD_END_UNITS = 4.6;

  // With followsSender the unit is learnt from the marks, starting from ditUnit: a
  // learner's speed is not the header's. Otherwise it stays what setDitUnit says.
  MorseDecoder(const SymbolTable& symbols, Nanos ditUnit, bool followsSender);

  void setDitUnit(Nanos ditUnit) { ditUnit_ = static_cast<double>(ditUnit); }
  Nanos ditUnit() const { return static_cast<Nanos>(ditUnit_); }

  // The key closes and opens. Times may lie ahead of the present (a keyer's element,
  // queued before it sounds); they come in order.
  void keyDown(Nanos time);
  void keyUp(Nanos time);

  // The text completed by `now` and not yet answered: each character once the gap after
  // it is long enough (its symbol, or "*" for a pattern the table does not hold), and a
  // blank once the gap is a word space.
  std::string textBy(Nanos now);
  // When textBy next has something to answer, unless the key goes down first; nothing
  // while the key is down or all is shown.
  std::optional<Nanos> nextTextAt() const;

 private:
  std::string symbolOf(const std::string& pattern) const;
  void learnFrom(double markLength, bool dah);

  const SymbolTable& symbols_;
  double ditUnit_;
  bool followsSender_;
  bool keyDown_ = false;
  Nanos downAt_ = 0;
  Nanos upAt_ = 0;
  std::string pattern_;        // the dits and dahs of the character being keyed
  bool wordUnderWay_ = false;  // a character since the last word space
  std::string completed_;      // text completed at a key-down, answered at the next read
};

}  // namespace tonwick
