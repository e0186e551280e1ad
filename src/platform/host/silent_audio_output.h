#pragma once

#include "platform/devices.h"

namespace tonwick {

// No sound at all, with the timing of a real output: the tone timeline is the wall
// clock from the moment it was opened. For --no-sound and when no device is usable.
class SilentAudioOutput final : public AudioOutput {
 public:
  explicit SilentAudioOutput(Clock& clock) : clock_(clock), origin_(clock.now()) {}

  Nanos timelineNow() override { return clock_.now() - origin_; }
  FastTicks earliestStartTick() override { return fastTickAt(timelineNow()) + 1; }
  void play(const ScheduledTone&) override {}
  void cutFrom(FastTicks) override {}

 private:
  Clock& clock_;
  Nanos origin_;
};

}  // namespace tonwick
