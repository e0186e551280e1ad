#pragma once

#include <portaudio.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/devices.h"
#include "platform/host/published_position.h"
#include "platform/host/spsc_ring.h"
#include "platform/tone_renderer.h"

namespace tonwick {

// The sound system could not give us a working output; the text says why.
class AudioUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Pa_Initialize and Pa_Terminate as one owned resource. The library prints to standard
// error while it starts, so whoever creates this decides where that goes.
class PortAudioSession {
 public:
  PortAudioSession();  // throws AudioUnavailable
  ~PortAudioSession();
  PortAudioSession(const PortAudioSession&) = delete;
  PortAudioSession& operator=(const PortAudioSession&) = delete;
};

// The sound card through PortAudio: one mono stream opened at start-up and kept running,
// because a stream started just before a tone swallows its first few hundred samples.
//
// The callback renders from what the program thread hands it through a lock-free ring,
// and publishes the DAC time of each buffer. The program thread places "now" on the
// timeline by interpolating from the last (sample, DAC time) pair with the wall clock,
// so that bursts of callbacks do not move it. If the callbacks stop (device unplugged,
// sound server gone) the same interpolation simply runs on from the wall clock.
class PortAudioOutput final : public AudioOutput {
 public:
  // deviceName empty: the default output device. Throws AudioUnavailable.
  PortAudioOutput(Clock& clock, const std::string& deviceName, int volumePercent);
  ~PortAudioOutput() override;
  PortAudioOutput(const PortAudioOutput&) = delete;
  PortAudioOutput& operator=(const PortAudioOutput&) = delete;

  Nanos timelineNow() override;
  FastTicks earliestStartTick() override;
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;

  // What the stream reports once open.
  double outputLatencyMs() const { return outputLatencyMs_; }
  int sampleRateHz() const { return device_.sampleRateHz; }
  const std::string& deviceName() const { return device_.name; }

 private:
  struct Command {
    enum class Kind { Play, Cut } kind = Kind::Play;
    ScheduledTone tone;
    FastTicks cutTick = 0;
  };
  struct DeviceChoice {
    PaDeviceIndex index = paNoDevice;
    std::string name;
    int sampleRateHz = 0;
    double lowLatencySeconds = 0.0;
  };

  static DeviceChoice chooseDevice(const std::string& deviceName);
  static int streamCallback(const void* input, void* output, unsigned long frames,
                            const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags statusFlags,
                            void* self);
  void renderBuffer(float* out, unsigned long frames, double dacSeconds);
  Nanos dacToClock(double dacSeconds) const;

  PortAudioSession session_;  // first in, last out
  Clock& clock_;
  DeviceChoice device_;
  double outputLatencyMs_ = 0.0;
  PaStream* stream_ = nullptr;
  Nanos paToClockNanos_ = 0;
  Nanos firstSoundAt_ = 0;
  Nanos lastTimeline_ = 0;

  // Owned by the callback thread once the stream runs.
  ToneRenderer renderer_;
  // Program thread to callback.
  SpscRing<Command, 64> commands_;
  // Callback to program thread: the first sample not yet rendered, and the last pair.
  std::atomic<std::int64_t> renderedEnd_{0};
  PublishedPosition heard_;
};

}  // namespace tonwick
