// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "platform/time/fast_tick.h"
#include "records/symbol_table.h"

namespace tonwick {

// Reads what the user keys as text: the marks and gaps of the key, in time on one
// timeline, measured against a dit unit. A mark of LONGER_MARK_UNITS units or more is a
// dah, a gap of that many ends a character (between the nominal 1 and 3 units, near their
// geometric mean, so sending off by 30 % either way falls on the right side).
//
// Word spaces are told from the learner's own gaps: the gaps longer than a character's
// own are sorted into the learner's letter gaps and word gaps, whatever their lengths
// (Farnsworth spacing stretches both), and a gap counts as a word space from halfway
// between the two, on the scale of their ratio. A word space is shown when the next
// character begins, when its length is known, or once the key has rested twice that long
// (much longer while no gap between letters is known yet).
class MorseDecoder {
 public:
  static constexpr double LONGER_MARK_UNITS = 1.75;

  // With followsSender the unit is learnt from the learner's marks and gaps, starting
  // from ditUnit, the header's: a learner's speed is not the header's. Otherwise it
  // stays what setDitUnit says (a keyer's elements are exact).
  MorseDecoder(const SymbolTable& symbols, Nanos ditUnit, bool followsSender);

  void setDitUnit(Nanos ditUnit);
  Nanos ditUnit() const { return static_cast<Nanos>(unit_); }

  // The key closes and opens. Times may lie ahead of the present (a keyer's element,
  // queued before it sounds); they come in order.
  void keyDown(Nanos time);
  void keyUp(Nanos time);

  // The text completed by `now` and not yet answered: each character once the gap after
  // it is long enough (its symbol, or "*" for a pattern the table does not hold), and a
  // blank for a word space.
  std::string textBy(Nanos now);
  // When textBy next has something to answer, unless the key goes down first; nothing
  // while the key is down or all is shown.
  std::optional<Nanos> nextTextAt() const;

 private:
  std::string symbolOf(const std::string& pattern) const;
  std::string characterOfMarks();
  void learnUnit();
  void learnWordGap();
  // The gap after which a character ends, while the key rests: longer while the marks
  // could still be the dits of a much slower learner than the unit says.
  double restingCharacterEnd() const { return LONGER_MARK_UNITS * slowestUnit_; }
  double wordRest() const { return wordRest_; }

  const SymbolTable& symbols_;
  const double startUnit_;
  bool followsSender_;
  double unit_;               // the dit unit read now
  double slowestUnit_;        // the slowest unit the marks so far leave open
  double wordFrom_;           // a gap this long or longer is a word space
  double wordRest_;           // the key rests this long: a word space without the next word
  std::deque<double> marks_;  // the latest marks, for the unit
  std::deque<double> gaps_;   // the latest gaps between marks, for the unit and word spaces
  bool anyMark_ = false;
  bool keyDown_ = false;
  Nanos downAt_ = 0;
  Nanos upAt_ = 0;
  // What was keyed since the last character shown: the marks, and between them (as
  // negative lengths) the gaps not yet known to end a character.
  std::deque<double> pattern_;
  bool wordUnderWay_ = false;  // a character since the last word space
  std::string completed_;      // text completed at a key-down, answered at the next read
};

}  // namespace tonwick
