// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/devices.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// The tone timeline in virtual time: what is heard now is the virtual now. It records
// every tone as it will sound (a cut shortens or drops the recorded tones), so tests
// assert on (frequency, start tick, length). As an event source it lets a wait on the
// tones count as activity and wake at every tone boundary.
class SimAudioOutput final : public AudioOutput, public SimEventSource {
 public:
  explicit SimAudioOutput(SimClock& clock);

  Nanos timelineNow() override { return clock_.now(); }
  FastTicks earliestStartTick() override { return fastTickAt(clock_.now()) + 1 + leadTicks_; }
  Nanos renderLead() override { return startOfFastTick(leadTicks_); }
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  void setLatencyMode(LatencyMode mode) override { latencyModes_.push_back(mode); }
  // The conditions are recorded with the tones they apply to, and rendered with them.
  void setBandConditions(const BandConditions* conditions) override;

  std::optional<Nanos> nextEventAfter(Nanos now) const override;

  // Every tone so far, in timeline order, as it sounds after the cuts.
  const std::vector<ScheduledTone>& tones() const { return tones_; }
  // The audible tones only (SILENT_HZ left out).
  std::vector<ScheduledTone> audibleTones() const;
  // The samples of the whole timeline up to its last tone or the virtual now, whichever
  // is later, rendered as the host would.
  std::vector<float> renderSamples(int sampleRateHz, int volumePercent) const;
  // Every latency mode asked for, in order.
  const std::vector<LatencyMode>& latencyModes() const { return latencyModes_; }
  // Renders this many fast ticks ahead of what is heard, as a sound server takes its
  // samples a period or more before they sound: a tone can start no sooner.
  void setLeadTicks(FastTicks ticks) { leadTicks_ = ticks; }

 private:
  SimClock& clock_;
  std::vector<ScheduledTone> tones_;
  std::vector<LatencyMode> latencyModes_;
  FastTicks leadTicks_ = 0;
  // From which tone on each conditions apply (the index of the first tone played after).
  std::vector<std::pair<std::size_t, const BandConditions*>> conditions_;
};

}  // namespace tonwick
