// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/devices.h"

namespace tonwick {

// How late a request may come and still join the tones back to back on an output that
// plays nothing: far more than a loaded machine delays a wake-up, far less than a pause.
inline constexpr Nanos LATE_REQUEST_GRACE = 50'000'000;

// The earliest start on a timeline that follows the wall clock and plays nothing.
inline FastTicks wallClockEarliestTick(Nanos timelineNow) {
  return fastTickAt(timelineNow - LATE_REQUEST_GRACE) + 1;
}

// No sound at all, with the timing of a real output: the tone timeline is the wall
// clock from the moment it was opened. For --no-sound and when no device is usable.
class SilentAudioOutput final : public AudioOutput {
 public:
  explicit SilentAudioOutput(Clock& clock) : clock_(clock), origin_(clock.now()) {}

  Nanos timelineNow() override { return clock_.now() - origin_; }
  // Nothing is ever played out, so a program thread that wakes a little late still
  // places its tone where it belongs.
  FastTicks earliestStartTick() override { return wallClockEarliestTick(timelineNow()); }
  void play(const ScheduledTone&) override {}
  void cutFrom(FastTicks) override {}

 private:
  Clock& clock_;
  Nanos origin_;
};

}  // namespace tonwick
