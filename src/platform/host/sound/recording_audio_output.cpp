// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/recording_audio_output.h"

#include <algorithm>

namespace tonwick {

RecordingAudioOutput::RecordingAudioOutput(std::unique_ptr<AudioOutput> played, const std::string& path,
                                           int sampleRateHz, int volumePercent)
    : played_(std::move(played)), file_(path, sampleRateHz), tape_(sampleRateHz, volumePercent, file_) {}

RecordingAudioOutput::~RecordingAudioOutput() { finish(); }

void RecordingAudioOutput::finish() {
  if (finished_) return;
  finished_ = true;
  tape_.renderUpTo(
      std::max(tape_.renderedSamples(), sampleAtTime(played_->timelineNow(), tape_.sampleRateHz())));
  file_.close();
}

// The file is written as the tones are handed over, never from the wait loops: only
// the samples that no later request can change.
void RecordingAudioOutput::writeFinalSamples() {
  if (!finished_) tape_.renderUpTo(tape_.finalBefore(fastTickAt(played_->timelineNow())));
}

FastTicks RecordingAudioOutput::tapeEarliestTick() const {
  // A tone joined there changes the fall of the one before it, an edge earlier.
  return firstFastTickFrom(tape_.renderedSamples() + tape_.edgeSamples(), tape_.sampleRateHz());
}

FastTicks RecordingAudioOutput::earliestStartTick() {
  return std::max(played_->earliestStartTick(), tapeEarliestTick());
}

FastTicks RecordingAudioOutput::earliestCutTick() {
  return std::max(played_->earliestCutTick(), tapeEarliestTick());
}

void RecordingAudioOutput::play(const ScheduledTone& tone) {
  played_->play(tone);
  if (finished_) return;
  tape_.play(tone);
  writeFinalSamples();
}

void RecordingAudioOutput::cutFrom(FastTicks tick) {
  played_->cutFrom(tick);
  if (finished_) return;
  tape_.cutFrom(tick);
  writeFinalSamples();
}

}  // namespace tonwick
