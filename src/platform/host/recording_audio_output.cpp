#include "platform/host/recording_audio_output.h"

#include <algorithm>

namespace tonwick {

RecordingAudioOutput::RecordingAudioOutput(std::unique_ptr<AudioOutput> played, const std::string& path,
                                           int sampleRateHz, int volumePercent)
    : played_(std::move(played)), file_(path, sampleRateHz), tape_(sampleRateHz, volumePercent, file_) {}

RecordingAudioOutput::~RecordingAudioOutput() {
  tape_.renderUpTo(
      std::max(tape_.renderedSamples(), sampleAtTime(played_->timelineNow(), tape_.sampleRateHz())));
}

// The file is written as the tones are handed over, never from the wait loops: only
// the samples that no later request can change.
void RecordingAudioOutput::writeFinalSamples() {
  tape_.renderUpTo(tape_.finalBefore(fastTickAt(played_->timelineNow())));
}

void RecordingAudioOutput::play(const ScheduledTone& tone) {
  played_->play(tone);
  tape_.play(tone);
  writeFinalSamples();
}

void RecordingAudioOutput::cutFrom(FastTicks tick) {
  played_->cutFrom(tick);
  tape_.cutFrom(tick);
  writeFinalSamples();
}

}  // namespace tonwick
