// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/host/sound/host_audio_output.h"

namespace tonwick {

// The sound device of the whole program, opened again at the start of a practice run once
// it has stopped or was never there (the sound server back, the device plugged in again).
// Until then, and whenever opening fails, the timeline runs on the wall clock, silently.
//
// The tone timeline stays one: a device opened later starts its own at 0, so the ticks it
// is handed are shifted by where the timeline stood when it took over.
class ReopeningAudioOutput final : public AudioOutput {
 public:
  // Opens a device, or answers null and says why in `problem`.
  using Opener = std::function<std::unique_ptr<HostAudioOutput>(std::string& problem)>;

  // `device` may be null: no device answered at start.
  ReopeningAudioOutput(std::unique_ptr<HostAudioOutput> device, Opener open, Clock& clock);
  ~ReopeningAudioOutput() override;
  ReopeningAudioOutput(const ReopeningAudioOutput&) = delete;
  ReopeningAudioOutput& operator=(const ReopeningAudioOutput&) = delete;

  Nanos timelineNow() override;
  FastTicks earliestStartTick() override;
  FastTicks earliestCutTick() override;
  Nanos renderLead() override { return current().renderLead(); }
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  void setLatencyMode(LatencyMode mode) override;
  void setBandConditions(const BandConditions* conditions) override;
  void startOfRun() override;

  // The device played on now, as the user would name it.
  std::string description() const;
  // What happened to the sound, one line each, for after the end: a device that stopped
  // during a run, one that was found again for a later run, a device's stall.
  std::vector<std::string> notices();

 private:
  // The output sounding the timeline now: the device, or the wall clock once it is gone.
  AudioOutput& current();
  void noteStopped();
  // Keeps what a device that is being replaced has to say of a stall.
  void noteStall();

  std::unique_ptr<HostAudioOutput> device_;
  std::unique_ptr<AudioOutput> wallClock_;
  Opener open_;
  FastTicks offsetTicks_ = 0;  // the device's tick 0 on the tone timeline
  Nanos offsetNanos_ = 0;
  LatencyMode latencyMode_ = LatencyMode::WriteAhead;
  const BandConditions* bandConditions_ = nullptr;
  bool stopNoted_ = false;
  std::vector<std::string> notices_;
};

}  // namespace tonwick
