// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/reopening_audio_output.h"

#include "platform/host/sound/silent_audio_output.h"

namespace tonwick {

// Forwards tone requests to the current output, a device or the silent wall clock, converting
// between its ticks and the program's timeline with one offset. That offset is zero until
// startOfRun() replaces a stopped or absent device. The latency mode and band conditions are
// remembered here so that a replacement starts with the same settings. Stops and stalls collect as
// notices.
ReopeningAudioOutput::ReopeningAudioOutput(std::unique_ptr<HostAudioOutput> device, Opener open, Clock& clock)
    : device_(std::move(device)), open_(std::move(open)) {
  if (!device_) wallClock_ = std::make_unique<SilentAudioOutput>(clock);
}

ReopeningAudioOutput::~ReopeningAudioOutput() = default;

// A device that has stopped still runs its timeline on with the clock, so it stays the
// timeline's keeper until another takes over.
AudioOutput& ReopeningAudioOutput::current() { return device_ ? *device_ : *wallClock_; }

Nanos ReopeningAudioOutput::timelineNow() { return current().timelineNow() + offsetNanos_; }

FastTicks ReopeningAudioOutput::earliestStartTick() { return current().earliestStartTick() + offsetTicks_; }

FastTicks ReopeningAudioOutput::earliestCutTick() { return current().earliestCutTick() + offsetTicks_; }

void ReopeningAudioOutput::play(const ScheduledTone& tone) {
  ScheduledTone shifted = tone;
  // With an offset of 500, a tone for tick 700 reaches the device as its tick 200.
  shifted.startTick -= offsetTicks_;
  current().play(shifted);
}

void ReopeningAudioOutput::cutFrom(FastTicks tick) { current().cutFrom(tick - offsetTicks_); }

void ReopeningAudioOutput::setLatencyMode(LatencyMode mode) {
  latencyMode_ = mode;
  current().setLatencyMode(mode);
}

void ReopeningAudioOutput::setBandConditions(const BandConditions* conditions) {
  // Only the pointer is kept, and a later device is handed it too, so the conditions must still
  // exist then.
  bandConditions_ = conditions;
  current().setBandConditions(conditions);
}

void ReopeningAudioOutput::startOfRun() {
  if (device_ && device_->stoppedReason().empty()) return;
  noteStopped();
  std::string problem;
  std::unique_ptr<HostAudioOutput> fresh = open_(problem);
  if (!fresh) return;
  fresh->setLatencyMode(latencyMode_);
  fresh->setBandConditions(bandConditions_);
  // The new device's tick 0 is placed past where the timeline stands, so that the
  // timeline never goes back.
  const Nanos timelineBefore = timelineNow();
  // The nanosecond offset is derived from the whole tick, so times and ticks shift by the same
  // amount.
  offsetTicks_ = fastTickAt(timelineBefore - fresh->timelineNow()) + 1;
  offsetNanos_ = startOfFastTick(offsetTicks_);
  // Must come before the assignment, which destroys the old device and its stall report with it.
  if (device_) noteStall();
  device_ = std::move(fresh);
  wallClock_.reset();
  // Lets a stop of the new device be noted in its turn.
  stopNoted_ = false;
  notices_.push_back("the sound came back for a later run, on " + device_->description());
}

void ReopeningAudioOutput::noteStopped() {
  if (!device_ || stopNoted_) return;
  const std::string reason = device_->stoppedReason();
  if (reason.empty()) return;
  notices_.push_back("the sound stopped during the run: " + reason + "; the run went on silently");
  stopNoted_ = true;
}

std::string ReopeningAudioOutput::description() const {
  return device_ ? device_->description() : "silent wall-clock output";
}

void ReopeningAudioOutput::noteStall() {
  if (const std::string stall = device_->stallReport(); !stall.empty()) notices_.push_back(stall);
}

std::vector<std::string> ReopeningAudioOutput::notices() {
  noteStopped();
  // The current device's stall goes into a copy, so repeated calls don't pile up duplicates.
  std::vector<std::string> told = notices_;
  if (device_) {
    if (const std::string stall = device_->stallReport(); !stall.empty()) told.push_back(stall);
  }
  return told;
}

}  // namespace tonwick
