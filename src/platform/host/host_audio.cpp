/*
 * Chooses and builds the run's audio output, and prints the devices it could play on. The output
 * is built in layers: PortAudio is tried first, the silent output fills in when that is switched
 * off or throws AudioUnavailable, and the recorder then takes ownership of whichever was made.
 * Sound trouble thus becomes a notice or a printed line instead of ending the program.
 */
#include "platform/host/host_audio.h"

#include <cmath>
#include <ostream>

#include "platform/host/portaudio_output.h"
#include "platform/host/recording_audio_output.h"
#include "platform/host/silent_audio_output.h"

namespace tonwick {

std::unique_ptr<AudioOutput> openHostAudio(const AudioOptions& options, Clock& clock, std::string& notice) {
  notice.clear();
  std::unique_ptr<AudioOutput> output;
  if (!options.noSound) {
    try {
      output = std::make_unique<PortAudioOutput>(clock, options.deviceName, options.volumePercent);
    } catch (const AudioUnavailable& problem) {
      notice = std::string("no sound: ") + problem.what() + "; the trainer runs silently";
    }
  }
  if (!output) output = std::make_unique<SilentAudioOutput>(clock);
  // Outside the try block, so a recording failure reaches the caller instead of turning into a
  // notice.
  if (!options.recordPath.empty()) {
    output = std::make_unique<RecordingAudioOutput>(std::move(output), options.recordPath,
                                                    RECORDING_SAMPLE_RATE_HZ, options.volumePercent);
  }
  return output;
}

void listAudioDevices(std::ostream& out) {
  try {
    // Must outlive the Pa_ calls below, as the device records belong to the library.
    const PortAudioSession session;
    const PaDeviceIndex count = Pa_GetDeviceCount();
    const PaDeviceIndex defaultOutput = Pa_GetDefaultOutputDevice();
    bool any = false;
    // A negative count, PortAudio's error answer, skips the loop and ends in the "no sound output
    // devices" line.
    for (PaDeviceIndex i = 0; i < count; ++i) {
      const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
      if (info == nullptr || info->maxOutputChannels < 1) continue;
      const PaHostApiInfo* api = Pa_GetHostApiInfo(info->hostApi);
      // Latency arrives in seconds: 0.0087 prints as 9 ms.
      out << (i == defaultOutput ? "* " : "  ") << info->name << "  (" << (api ? api->name : "?") << ", "
          << static_cast<long>(info->defaultSampleRate) << " Hz, low latency "
          << static_cast<long>(std::lround(info->defaultLowOutputLatency * 1000.0)) << " ms)\n";
      any = true;
    }
    if (!any) out << "no sound output devices\n";
  } catch (const AudioUnavailable& problem) {
    out << "no sound output devices: " << problem.what() << '\n';
  }
}

}  // namespace tonwick
