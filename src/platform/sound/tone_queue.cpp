// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_queue.h"

#include <algorithm>

#include "platform/errors/fatal_error.h"
#include "platform/numbers/half_to_even.h"

namespace tonwick {
namespace {

constexpr float TONE_COUNTS_PER_UNIT = 22.0f;
constexpr double MAX_DURATION_COUNT = 65535.0;

}  // namespace

ToneDuration convertDuration(float durationUnits) {
  // Written as "not at least zero" so that a NaN is refused as well.
  const double units = durationUnits;
  if (!(units >= 0.0) || roundHalfToEven(units) > MAX_DURATION_COUNT) raiseFatal("Illegal function call");
  if (units == 0.0) return {ToneDuration::Kind::Cut, 0};
  // The product is taken in single precision, like the duration itself: the float
  // nearest 1/44 then gives exactly 0.5 and, rounded to even, no tone.
  const float count = static_cast<float>(TONE_COUNTS_PER_UNIT * durationUnits);
  const auto n = static_cast<FastTicks>(std::min(roundHalfToEven(count), MAX_DURATION_COUNT));
  if (n == 0) return {ToneDuration::Kind::Nothing, 0};
  return {ToneDuration::Kind::Sound, std::min(n + n / 2, MAX_TONE_TICKS)};
}

int toneRequestHz(float toneHz) { return static_cast<int>(roundHalfToEven(toneHz)); }

void checkToneFrequency(int frequencyHz) {
  if (frequencyHz < MIN_TONE_HZ) raiseFatal("Illegal function call");
}

void ToneQueue::forgetFinished(FastTicks nowTick) {
  while (!tones_.empty() && tones_.front().endTick() <= nowTick) tones_.pop_front();
}

FastTicks ToneQueue::proceedTick(FastTicks nowTick) const {
  // Only the tones that have not ended by now count.
  const auto firstPending = std::find_if(tones_.begin(), tones_.end(),
                                         [nowTick](const ScheduledTone& t) { return t.endTick() > nowTick; });
  const auto pending = tones_.end() - firstPending;
  if (pending == 0) return nowTick;
  if (pending == 1) {
    const ScheduledTone& only = *firstPending;
    // Waiting alone behind silence: a second tone may join it at once.
    if (only.startTick > nowTick) return nowTick;
    return only.endTick() - 1;
  }
  // Two or more pending: once the last but one is in its last fast tick, only the last
  // one waits. Earlier than that, either it sounds with ticks to spare or both wait.
  return std::max(nowTick, tones_[tones_.size() - 2].endTick() - 1);
}

FastTicks ToneQueue::silentFromTick(FastTicks nowTick) const {
  if (tones_.empty()) return nowTick;
  return std::max(nowTick, tones_.back().endTick());
}

ScheduledTone ToneQueue::append(int frequencyHz, FastTicks lengthTicks, FastTicks nowTick,
                                FastTicks earliestTick) {
  // The timeline is absolute: a program thread that woke after the last tone's end was
  // heard loses nothing as long as the output has not yet played that end out.
  // A cut, though, is a silence someone made: the key let go. What follows starts from
  // silence, never back at the cut, however late its request (a key closed again 20 ms
  // later keeps its 20 ms gap).
  const bool joins = !cut_ && lastEndTick_ && *lastEndTick_ >= earliestTick;
  FastTicks start = joins ? *lastEndTick_ : std::max(nowTick + 1, earliestTick);
  if (cut_) start = std::max(start, *lastEndTick_);
  const ScheduledTone tone{frequencyHz, start, lengthTicks};
  tones_.push_back(tone);
  lastEndTick_ = tone.endTick();
  cut_ = false;
  return tone;
}

void ToneQueue::cutFrom(FastTicks tick) {
  while (!tones_.empty() && tones_.back().startTick >= tick) tones_.pop_back();
  if (!tones_.empty() && tones_.back().endTick() > tick)
    tones_.back().lengthTicks = tick - tones_.back().startTick;
  if (lastEndTick_) {
    lastEndTick_ = std::min(*lastEndTick_, tick);
    cut_ = true;
  }
}

}  // namespace tonwick
