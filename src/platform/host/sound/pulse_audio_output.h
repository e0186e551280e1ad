// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/sound/heard_timeline.h"
#include "platform/host/sound/host_audio_output.h"
#include "platform/sound/tone_renderer.h"

struct pa_threaded_mainloop;
struct pa_context;
struct pa_stream;

namespace tonwick {

// A sink of a PulseAudio server (or of PipeWire's, which speaks the same protocol),
// through libpulse's asynchronous API on its own event thread.
//
// "Write what is known": the tone service knows each tone before it sounds, so play()
// renders it at once and writes it to the server; the server's requests for more are
// only used to top up a long tone (the hand key's) to about 200 ms ahead. When the known
// tones have been written the stream simply runs dry: an idle program causes no wake-ups
// at all. A cut drops what the server still holds and writes a short fall from where the
// server reads, so the tone stops at once without a click.
//
// The audible timeline is the write position plus the stream's latency, as the server
// reports it; a stream that has run dry starts again one sink latency after the write.
// If the server goes away, the timeline runs on with the wall clock and stoppedReason()
// says what happened.
class PulseAudioOutput final : public HostAudioOutput {
 public:
  struct Sink {
    std::string name;
    std::string description;
  };

  // sinkName empty: the server's default sink; otherwise the sink whose name or
  // description contains it. Throws AudioUnavailable when no server answers (none is
  // ever started for us) or no sink matches.
  PulseAudioOutput(Clock& clock, const std::string& sinkName, int volumePercent);
  ~PulseAudioOutput() override;
  PulseAudioOutput(const PulseAudioOutput&) = delete;
  PulseAudioOutput& operator=(const PulseAudioOutput&) = delete;

  // The sinks of the server, or AudioUnavailable when none answers.
  static std::vector<Sink> listSinks();

  Nanos timelineNow() override;
  FastTicks earliestStartTick() override;
  FastTicks earliestCutTick() override;
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  std::string stoppedReason() override;
  std::string description() const override { return description_; }

  // The latency of the sink the stream plays on, as the server reported it at the start.
  Nanos sinkLatency() const { return sinkLatency_; }

 private:
  class Connection;

  bool dry(Nanos now) const;
  void writeKnown();
  void writeSamples(std::int64_t upTo);
  void noteFailure();
  static void streamWanted(pa_stream* stream, std::size_t bytes, void* self);

  Clock& clock_;
  Connection* connection_ = nullptr;
  pa_stream* stream_ = nullptr;
  std::string description_;
  Nanos sinkLatency_ = 0;
  // Everything below is used under the event thread's lock.
  ToneRenderer renderer_;
  HeardTimeline timeline_;
  std::int64_t writtenEnd_ = 0;     // timeline sample after the last one written
  std::int64_t knownEnd_ = 0;       // timeline sample after the last one of the known tones
  std::int64_t streamWritten_ = 0;  // samples written to the stream since it opened
  std::string stoppedReason_;
  std::optional<Nanos> timingAskedAt_;  // none: ask with the next write
};

}  // namespace tonwick
