// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/host/sound/sound_file_sink.h"
#include "platform/sound/tone_tape.h"

namespace tonwick {

// Plays through another output and writes everything played to a sound file as well.
// It renders its own copy with the same renderer from the same tones and cuts, on the
// same timeline, so the file holds what the listener heard, sample-exact and with no
// dependence on the sound card.
class RecordingAudioOutput final : public AudioOutput {
 public:
  // Throws RecordingError when the file cannot be written.
  RecordingAudioOutput(std::unique_ptr<AudioOutput> played, const std::string& path, int sampleRateHz,
                       int volumePercent);
  // Writes the timeline up to what is heard now and closes the file.
  ~RecordingAudioOutput() override;
  RecordingAudioOutput(const RecordingAudioOutput&) = delete;
  RecordingAudioOutput& operator=(const RecordingAudioOutput&) = delete;

  Nanos timelineNow() override { return played_->timelineNow(); }
  FastTicks earliestStartTick() override;
  FastTicks earliestCutTick() override;
  // The file is rendered as the tones arrive: only the device takes its samples ahead.
  Nanos renderLead() override { return played_->renderLead(); }
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  void setLatencyMode(LatencyMode mode) override { played_->setLatencyMode(mode); }
  void startOfRun() override { played_->startOfRun(); }
  void setBandConditions(const BandConditions* conditions) override {
    played_->setBandConditions(conditions);
    tape_.setBandConditions(conditions);
  }

  // Empty while the recording goes well; once a write has failed, why.
  const std::string& failure() const { return file_.failure(); }
  // Writes the timeline up to what is heard now and closes the file; the destructor does
  // it otherwise. Later tones are played but no longer recorded.
  void finish();

 private:
  // The first tick the file can still take a change at.
  FastTicks tapeEarliestTick() const;
  void writeFinalSamples();

  std::unique_ptr<AudioOutput> played_;
  SoundFileSink file_;
  ToneTape tape_;
  bool finished_ = false;
};

}  // namespace tonwick
