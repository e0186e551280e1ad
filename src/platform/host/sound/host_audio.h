// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices.h"
#include "platform/host/sound/sound_file_sink.h"

namespace tonwick {

class RecordingAudioOutput;
class ReopeningAudioOutput;

// The sound options of the command line.
struct AudioOptions {
  bool noSound = false;    // --no-sound
  std::string deviceName;  // --audio-device NAME; empty for the default output
  int volumePercent = 80;  // --volume 0-100
  std::string recordPath;  // --record FILE; empty for none
};

// The rate recordings are written at: plenty for any tone the trainer sends.
inline constexpr int RECORDING_SAMPLE_RATE_HZ = 44100;

// The audio output of the whole run and what it has to tell the user.
class HostAudio {
 public:
  HostAudio(std::unique_ptr<AudioOutput> output, ReopeningAudioOutput* device, RecordingAudioOutput* recorder,
            std::string startNotice);
  ~HostAudio();
  HostAudio(HostAudio&&) noexcept;
  HostAudio& operator=(HostAudio&&) noexcept;

  AudioOutput& output() { return *output_; }
  // The device played on, as the user would name it.
  std::string description() const;
  // Why there is no sound, when the trainer runs silently without being asked to; for
  // before the screen opens and again after the end.
  const std::string& startNotice() const { return startNotice_; }
  // Ends the recording (the file is complete after it); the sound goes on.
  void finishRecording();
  // What to say after the end, one line each: the start notice, the sound that stopped
  // in the middle of a run and the sound that came back for a later one, the recording
  // that failed.
  std::vector<std::string> endNotices();
  // Whether the recording the user asked for is incomplete: the program then ends with a
  // failure status.
  bool recordingFailed() const;

 private:
  std::unique_ptr<AudioOutput> output_;
  ReopeningAudioOutput* device_ = nullptr;  // none with --no-sound
  RecordingAudioOutput* recorder_ = nullptr;
  std::string startNotice_;
};

// Builds the audio output for the whole run: a PulseAudio (or PipeWire) server when one
// answers, else ALSA's default (or named) PCM, else, or with --no-sound, a silent output
// with the same timing; wrapped in the recorder when --record names a file. Without
// --no-sound, a device that has stopped, or none at start, is looked for again, the same
// way, at the start of each practice run. No sound
// library writes to the terminal while it does. A file that cannot be recorded to throws
// RecordingError.
HostAudio openHostAudio(const AudioOptions& options, Clock& clock);

// The sound output devices, one a line: the sound server's sinks and ALSA's PCMs
// (--list-audio-devices).
std::string audioDeviceListing();

}  // namespace tonwick
