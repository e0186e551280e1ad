// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>

#include "platform/devices.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

// The lowest frequency a tone request accepts.
inline constexpr int MIN_TONE_HZ = 37;
// The longest tone, and the largest duration count, in fast ticks.
inline constexpr FastTicks MAX_TONE_TICKS = 65535;

// What the duration of a tone request asks for.
struct ToneDuration {
  enum class Kind {
    Cut,      // exactly zero: silence at once, drop every waiting tone
    Nothing,  // rounds to no fast tick at all: no wait, no tone, nothing silenced
    Sound,    // a tone (or silence) of lengthTicks, subject to the queueing rule
  };
  Kind kind = Kind::Nothing;
  FastTicks lengthTicks = 0;

  bool operator==(const ToneDuration&) const = default;
};

// Converts a duration in ToneUnits: n = 22 x d rounded half to even (at most 65535) and
// n + floor(n / 2) fast ticks (at most 65535). A negative duration, or one whose nearest
// integer exceeds 65535, raises "Illegal function call".
ToneDuration convertDuration(float durationUnits);

// The whole frequency a tone setting asks for, rounded as durations are (roundHalfToEven).
int toneRequestHz(float toneHz);

// Raises "Illegal function call" for a frequency below MIN_TONE_HZ.
void checkToneFrequency(int frequencyHz);

// The tones not yet heard to their end, on the tone timeline in absolute fast ticks.
// "Now" is always the fast tick being heard, passed in by the caller.
//
// The queue is the whole of the rule for when a request may go on: at most one tone
// waits and the sounding one, if any, is in its last fast tick. A caller therefore runs
// one request ahead of the sound, which is what lets it print and poll between
// requests without opening gaps.
class ToneQueue {
 public:
  // Drops the tones that have ended by nowTick.
  void forgetFinished(FastTicks nowTick);

  // The first fast tick at which a new request may proceed; nowTick when it may now.
  FastTicks proceedTick(FastTicks nowTick) const;
  // The fast tick from which nothing sounds; nowTick when nothing sounds now.
  FastTicks silentFromTick(FastTicks nowTick) const;
  bool empty() const { return tones_.empty(); }

  // Appends a tone back to back behind the last one while the output can still place it
  // there (the last one ends at or after earliestTick), even if that end has just been
  // heard; otherwise from silence, at the next fast tick or earliestTick if later. After
  // a cut always from silence, and not before the cut.
  ScheduledTone append(int frequencyHz, FastTicks lengthTicks, FastTicks nowTick, FastTicks earliestTick);
  // Ends the sound at the tick: tones starting there or later are dropped, the one
  // sounding across it is shortened.
  void cutFrom(FastTicks tick);

  const std::deque<ScheduledTone>& tones() const { return tones_; }

 private:
  std::deque<ScheduledTone> tones_;  // in timeline order, back to back or with gaps
  // Where the last tone appended ends (or where a cut silenced it), kept after it has
  // been forgotten.
  std::optional<FastTicks> lastEndTick_;
  bool cut_ = false;  // lastEndTick_ is where a cut silenced the sound
};

}  // namespace tonwick
