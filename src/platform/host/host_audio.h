#pragma once

#include <iosfwd>
#include <memory>
#include <string>

#include "platform/devices.h"
#include "platform/host/sound_file_sink.h"

namespace tonwick {

// The sound options of the command line.
struct AudioOptions {
  bool noSound = false;    // --no-sound
  std::string deviceName;  // --audio-device NAME; empty for the default output
  int volumePercent = 80;  // --volume 0-100
  std::string recordPath;  // --record FILE; empty for none
};

// The rate recordings are written at: plenty for any tone the trainer sends.
inline constexpr int RECORDING_SAMPLE_RATE_HZ = 44100;

// Builds the audio output for the whole run: the sound card through PortAudio, or, with
// --no-sound or when no device is usable, a silent output with the same timing; wrapped
// in the recorder when --record names a file.
//
// The sound libraries start here (Pa_Initialize, the stream opened and started) and
// print to standard error while they do, so call this where standard error goes where
// you want it. When the sound card could not be used, notice receives one line saying
// why, to be shown before the screen starts; otherwise it is left empty. A file that
// cannot be recorded to throws RecordingError.
std::unique_ptr<AudioOutput> openHostAudio(const AudioOptions& options, Clock& clock, std::string& notice);

// Lists the sound output devices, one a line, the default one marked (--list-audio-devices).
// Starts and ends the sound library itself.
void listAudioDevices(std::ostream& out);

}  // namespace tonwick
