// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/sound/heard_timeline.h"
#include "platform/host/sound/host_audio_output.h"
#include "platform/host/sound/stream_write_plan.h"
#include "platform/sound/tone_renderer.h"

struct pa_stream;
struct pa_time_event;

namespace tonwick {

// A sink of a PulseAudio server (or of PipeWire's, which speaks the same protocol),
// through libpulse's asynchronous API on its own event thread.
//
// "Write what is known": the tone service knows each tone before it sounds, so play()
// renders it at once and writes it to the server; a long tone (the hand key's, whose end
// is not known) is written about 200 ms ahead and topped up by a timer. When the known
// tones have been written the stream simply runs dry: an idle program causes no wake-ups
// at all. A cut writes a short fall, and silence after it, over what the server holds
// beyond what its sink has taken, so the tone stops at once without a click; a tone keyed
// into that silence is written over it in turn. While the hand key is keyed the stream
// does not run dry between presses: silence is kept written ahead, topped up on the
// server's own requests, and each press is written over it from where the sink reads. A
// second after the last tone the silence stops and the stream, once dry, is corked, so an
// idle key lets the sink go idle and wakes nobody; the next press starts it again.
//
// The audible timeline runs on the clock: a stream that has run dry starts again one sink
// latency after the write, and the server's timing only nudges the timeline, a
// millisecond at a time, onto the sound card's pace. A server whose playback falls behind
// the clock (a suspended or stalled sink) never holds the timeline up: what it still has
// is dropped and the stream starts again where the clock stands, and the program says
// after the end that the sound stalled. If the server goes away, the timeline runs on and
// stoppedReason() says what happened.
//
// Practice runs play through a stream with a deep buffer; the hand key through one with
// the smallest buffer the server grants, so a press is heard at once.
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
  Nanos renderLead() override;
  void play(const ScheduledTone& tone) override;
  void cutFrom(FastTicks tick) override;
  void setLatencyMode(LatencyMode mode) override;
  void setBandConditions(const BandConditions* conditions) override {
    renderer_.setBandConditions(conditions);
  }
  std::string stoppedReason() override;
  std::string stallReport() override;
  std::string description() const override { return description_; }

  // The latency of the sink the stream plays on, as the server last reported it.
  Nanos sinkLatency();

 private:
  class Connection;
  struct StreamRelease {
    void operator()(pa_stream* stream) const;
  };
  using Stream = std::unique_ptr<pa_stream, StreamRelease>;

  void openStream();
  void closeStream();
  bool dry(Nanos now) const;
  Nanos startLatency() const;
  std::int64_t readPoint(Nanos now) const;
  std::int64_t firstChangeable(Nanos now) const;
  bool silentAhead(Nanos now) const;
  bool startAtReadPoint(std::int64_t start);
  bool keepsSilence() const;
  StreamWrites writes() const;
  void rewriteFrom(std::int64_t sample);
  void writeKnown();
  void lookAgain(Nanos now);
  void writeSamples(std::int64_t upTo);
  void armTimer(Nanos due);
  void setCorked(bool corked);
  void requested(pa_stream* stream);
  void askTiming(Nanos now);
  void flushStream();
  void flushed(pa_stream* stream);
  void timingArrived(pa_stream* stream);
  void fallBehind(Nanos now);
  void noteFailure();

  Clock& clock_;
  std::unique_ptr<Connection> connection_;
  std::string sinkName_;  // empty: the default sink
  std::string description_;
  // Everything below is used under the event thread's lock.
  LatencyMode mode_ = LatencyMode::WriteAhead;
  Stream stream_;
  pa_time_event* topUp_ = nullptr;
  pa_time_event* settled_ = nullptr;  // asks the sink's latency once it has settled
  Nanos sinkLatency_ = 0;             // the last latency the server reported, else a guess
  Nanos reportedSinkLatency_ = 0;     // as the server last reported it, none where it reports none
  ToneRenderer renderer_;
  HeardTimeline timeline_;
  std::int64_t writtenEnd_ = 0;     // timeline sample after the last one written
  std::int64_t knownEnd_ = 0;       // timeline sample after the last one of the known tones
  std::int64_t streamWritten_ = 0;  // samples written to the stream since it opened
  std::int64_t seekBack_ = 0;       // samples the next write goes back over what was written
  std::int64_t streamOffset_ = 0;   // timeline sample of the stream's sample 0, since its last start
  std::int64_t lead_ = 0;           // samples the stream plays ahead of the timeline (under a fast tick)
  Nanos startHeardAt_ = 0;          // when the stream's last start is heard
  Nanos playingLatency_ = 0;        // the start latency that start was placed with
  // A flush under way: nothing is written until the server says where it reads.
  bool flushing_ = false;
  bool corked_ = false;                 // a keying stream left alone: the sink has nothing to run for
  std::optional<Nanos> timingAskedAt_;  // none: ask with the next write
  std::optional<Nanos> behindSince_;    // the server's playback behind the clock since
  Nanos behindFor_ = 0;                 // all the time it was, before behindSince_
  std::string stoppedReason_;
};

}  // namespace tonwick
