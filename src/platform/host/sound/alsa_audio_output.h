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
// boards). A writer thread renders the tones and writes them to the device, in one of two
// ways (setLatencyMode):
// - written ahead, for practice runs: each tone is rendered and written the moment it is
//   known, into a deep buffer; a long one is topped up as it plays. Nothing is written
//   beyond the known tones, so the next one joins them back to back, and when they have
//   played out the device is dropped.
// - keying, for the hand key: a press is heard within a few milliseconds. Where the device
//   keeps what is written until it plays it, silence is queued deep ahead and each press
//   and release is written over it, so the writer wakes only a few times a tenth of a
//   second; the device is dropped once the tones have run out and about a second of
//   silence has followed, and the next press starts it again on its own first sample.
//   Where the device hands every sample on at once (a sound server's plugin), queued
//   silence would only delay the next press: short periods (about 64 frames) are written
//   one at a time as the device has room, three kept ahead of the sound, a press is
//   written right behind them and its release's fall after the release; dropped as above,
//   the device is prepared on the next press and the press placed as far ahead as any
//   other.
// Either way an idle program costs nothing, and the next tone prepares the device again.
//
// The program thread hands tones, cuts and the mode over through a lock-free ring; the
// writer publishes when what it writes will be heard, and between its anchors, and while
// the device is dropped, the heard timeline runs on with the clock. If the device fails
// (unplugged), the timeline runs on with the wall clock and stoppedReason() says what
// happened.
class AlsaAudioOutput final : public HostAudioOutput {
 public:
  struct Pcm {
    std::string name;
    std::string description;
  };
  // How the device buffers: a period's frames and the periods to the buffer.
  struct BufferShape {
    unsigned long periodFrames;
    unsigned periods;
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
  FastTicks earliestCutTick() override;
  Nanos renderLead() override;
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  // Takes effect once the device is silent: it is opened afresh for the mode then.
  void setLatencyMode(LatencyMode mode) override;
  void setBandConditions(const BandConditions* conditions) override {
    renderer_.setBandConditions(conditions);
  }
  std::string stoppedReason() override;
  std::string description() const override { return device_.description; }

  int sampleRateHz() const { return device_.sampleRateHz; }

 private:
  struct Command {
    enum class Kind { Play, Cut, Mode } kind = Kind::Play;
    ScheduledTone tone;
    FastTicks cutTick = 0;
    LatencyMode mode = LatencyMode::WriteAhead;
  };

  struct Device {
    _snd_pcm* pcm = nullptr;
    std::string name;  // the PCM as opened
    std::string description;
    int sampleRateHz = 0;
    bool floatSamples = true;
    LatencyMode mode = LatencyMode::WriteAhead;
    std::int64_t periodFrames = 0;
    std::int64_t bufferFrames = 0;
    // Keying on deep silence that each change is written over (keepsWhatIsWritten).
    bool writtenOver = false;
  };
  static Device openDevice(const std::string& pcmName);
  static int configure(Device& device, LatencyMode mode, BufferShape shape);
  static int reopen(Device& device, LatencyMode mode);
  static bool keepsWhatIsWritten(Device& device);

  // The writer's rendering space, a period long.
  struct Buffers {
    std::vector<float> samples;
    std::vector<std::int16_t> converted;
  };

  std::int64_t framesIn(Nanos span) const;
  Nanos timeOf(std::int64_t frames) const;
  std::int64_t firstWritableSample(Nanos now) const;
  std::int64_t keyingStartSample(Nanos now) const;
  std::int64_t keyingMargin() const;
  std::int64_t handedOnLead() const;
  void hand(const Command& command);
  void writeLoop();
  bool setUpForWantedMode();
  bool startDevice();
  bool keyingLoop(Buffers& buffers);
  bool writtenOverKeyingLoop(Buffers& buffers);
  enum class KeyingStep { Write, Drop, Quit };
  KeyingStep nextKeyingStep();
  void writeOverFrom(std::int64_t sample);
  bool topUp(Buffers& buffers);
  bool writeAheadLoop(Buffers& buffers);
  bool takeCommands();
  void takeBackFrom(std::int64_t sample);
  bool writeAhead(std::int64_t upTo, Buffers& buffers);
  bool writePeriod(Buffers& buffers);
  bool writeFrames(std::int64_t first, std::int64_t count, Buffers& buffers);
  void fail(const std::string& reason);

  Clock& clock_;
  // The program thread's: where and when the last keyed tone was placed.
  struct KeyedStart {
    std::int64_t sample = 0;
    Nanos at = 0;
  };
  KeyedStart keyedStart_;
  Device device_;  // its buffer shape the writer's, once the writer runs
  // The writer's own.
  ToneRenderer renderer_;
  std::int64_t knownEnd_ = 0;
  // The first sample the commands last taken changed.
  std::int64_t changedFrom_ = 0;
  LatencyMode wantedMode_ = LatencyMode::WriteAhead;
  // Shared.
  HeardTimeline timeline_;
  SpscRing<Command, 64> commands_;
  std::atomic<std::int64_t> renderedEnd_{0};
  // Keying a period at a time: the end of the period the writer may be rendering.
  std::atomic<std::int64_t> writingEnd_{0};
  std::atomic<std::int64_t> periodFrames_{0};
  // What the device holds behind the samples it reports as waiting (a plugin's own buffer).
  std::atomic<std::int64_t> downstreamFrames_{0};
  std::atomic<bool> running_{false};
  std::atomic<bool> keying_{false};       // the device runs on the keying buffer
  std::atomic<bool> writtenOver_{false};  // ... on silence written over
  // Keying on a device that hands every sample on at once (a sound server's plugin).
  std::atomic<bool> handsOn_{false};
  std::atomic<bool> wantedKeying_{false};  // the program asked for it
  // How far the keying writer keeps ahead of the sound, as last measured.
  std::atomic<std::int64_t> keyingLeadFrames_{0};
  std::atomic<bool> failed_{false};
  std::string failure_;  // written before failed_ is set, read after
  std::mutex mutex_;
  std::condition_variable woken_;
  bool commandWaiting_ = false;
  bool quit_ = false;
  std::thread writer_;
};

}  // namespace tonwick
