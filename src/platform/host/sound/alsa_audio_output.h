// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/host/sound/heard_timeline.h"
#include "platform/host/sound/host_audio_output.h"
#include "platform/host/sound/spsc_ring.h"
#include "platform/sound/tone_renderer.h"

struct _snd_pcm;

namespace tonwick {

// An ALSA PCM through libasound, for machines without a sound server (consoles, small
// boards). A writer thread renders the tones a period of about 256 frames at a time and
// writes them to the device. Once the tones run out and a little silence has followed,
// the device is dropped, so an idle program costs nothing; the next tone prepares it
// again.
//
// The program thread hands tones and cuts over through a lock-free ring; the writer
// publishes when each period it writes will be heard. If the device fails (unplugged),
// the timeline runs on with the wall clock and stoppedReason() says what happened.
class AlsaAudioOutput final : public HostAudioOutput {
 public:
  struct Pcm {
    std::string name;
    std::string description;
  };

  // pcmName empty: ALSA's default PCM; otherwise the output PCM whose name or
  // description contains it (or the name itself, such as "hw:1,0"). Throws
  // AudioUnavailable when it cannot be opened for mono playback.
  AlsaAudioOutput(Clock& clock, const std::string& pcmName, int volumePercent);
  ~AlsaAudioOutput() override;
  AlsaAudioOutput(const AlsaAudioOutput&) = delete;
  AlsaAudioOutput& operator=(const AlsaAudioOutput&) = delete;

  // The output PCMs ALSA's configuration names.
  static std::vector<Pcm> listPcms();

  Nanos timelineNow() override;
  FastTicks earliestStartTick() override;
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  std::string stoppedReason() override;
  std::string description() const override { return device_.description; }

  int sampleRateHz() const { return device_.sampleRateHz; }
  std::int64_t periodFrames() const { return device_.periodFrames; }

 private:
  struct Command {
    enum class Kind { Play, Cut } kind = Kind::Play;
    ScheduledTone tone;
    FastTicks cutTick = 0;
  };

  struct Device {
    _snd_pcm* pcm = nullptr;
    std::string description;
    int sampleRateHz = 0;
    bool floatSamples = true;
    std::int64_t periodFrames = 0;
  };
  static Device openDevice(const std::string& pcmName);

  void hand(const Command& command);
  void writeLoop();
  bool takeCommands();
  bool writePeriod(std::vector<float>& samples, std::vector<std::int16_t>& converted);
  void fail(const std::string& reason);

  Clock& clock_;
  Device device_;
  // The writer's own.
  ToneRenderer renderer_;
  std::int64_t knownEnd_ = 0;
  // Shared.
  HeardTimeline timeline_;
  SpscRing<Command, 64> commands_;
  std::atomic<std::int64_t> renderedEnd_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> failed_{false};
  std::string failure_;  // written before failed_ is set, read after
  std::mutex mutex_;
  std::condition_variable woken_;
  bool commandWaiting_ = false;
  bool quit_ = false;
  std::thread writer_;
};

}  // namespace tonwick
