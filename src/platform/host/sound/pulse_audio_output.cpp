// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/pulse_audio_output.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <array>
#include <span>

#include "platform/host/sound/device_choice.h"
#include "platform/host/sound/silent_audio_output.h"
#include "platform/sound/sixteen_bit_samples.h"

namespace tonwick {
namespace {

constexpr int SAMPLE_RATE_HZ = 48000;
using Sample = std::int16_t;
constexpr pa_sample_spec SAMPLE_SPEC{PA_SAMPLE_S16LE, SAMPLE_RATE_HZ, 1};
// The pieces rendered on the stack before they are converted into the stream's memory.
constexpr std::size_t RENDER_PIECE_SAMPLES = 1024;
// The server's buffer: room for the top-up horizon, a request once half of it has played,
// and playback from the first frame written, so a tone after silence starts at once.
constexpr pa_usec_t TARGET_LENGTH_USEC = 210'000;
constexpr pa_usec_t MIN_REQUEST_USEC = 100'000;
constexpr Nanos TOP_UP_HORIZON = 200'000'000;
// No answer within this time counts as no server.
constexpr pa_usec_t CONNECT_TIMEOUT_USEC = 2'000'000;
// A write reaches the server and the sink takes it up within this, after the sink's own
// latency.
constexpr Nanos TRANSFER_MARGIN = 1'000'000;
// How often, while the stream plays, the server is asked for its timing.
constexpr Nanos TIMING_REFRESH = 1'000'000'000;
// What a sink that reports no latency is taken to have.
constexpr Nanos FALLBACK_SINK_LATENCY = 10'000'000;

}  // namespace

// The event thread, the context on it, and the waits of the program thread on both.
class PulseAudioOutput::Connection {
 public:
  Connection() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr) throw AudioUnavailable("the sound server's client library did not start");
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), "tonwick");
    if (context_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
      release();
      throw AudioUnavailable("the sound server's client library did not start");
    }
    Lock lock(*this);
    pa_context_set_state_callback(context_, &Connection::signalState, this);
    // Never start a server for us: with none running, the next output is tried.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
      const std::string reason = pa_strerror(pa_context_errno(context_));
      lock.release();
      release();
      throw AudioUnavailable("no sound server: " + reason);
    }
    pa_time_event* timeout =
        pa_context_rttime_new(context_, pa_rtclock_now() + CONNECT_TIMEOUT_USEC, &Connection::timedOut, this);
    pa_context_state_t state = pa_context_get_state(context_);
    while (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !timedOut_) {
      pa_threaded_mainloop_wait(loop_);
      state = pa_context_get_state(context_);
    }
    pa_threaded_mainloop_get_api(loop_)->time_free(timeout);
    if (state != PA_CONTEXT_READY) {
      const std::string reason = timedOut_ ? "it does not answer" : pa_strerror(pa_context_errno(context_));
      lock.release();
      release();
      throw AudioUnavailable("no sound server: " + reason);
    }
  }
  ~Connection() { release(); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The event thread's lock, held while the program thread touches the stream.
  class Lock {
   public:
    explicit Lock(Connection& connection) : loop_(connection.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { release(); }
    void release() {
      if (loop_ != nullptr) pa_threaded_mainloop_unlock(loop_);
      loop_ = nullptr;
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  pa_context* context() const { return context_; }
  pa_threaded_mainloop* loop() const { return loop_; }
  bool contextGood() const { return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)); }
  std::string contextError() const { return pa_strerror(pa_context_errno(context_)); }

  // Under the lock: waits for an operation to end, or for the server to go away.
  void await(pa_operation* operation) {
    if (operation == nullptr) return;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && contextGood())
      pa_threaded_mainloop_wait(loop_);
    pa_operation_unref(operation);
  }

  // For callbacks whose only job is to end a wait.
  static void signalState(pa_context*, void* self) { static_cast<Connection*>(self)->signal(); }
  static void signalSuccess(pa_stream*, int, void* self) { static_cast<Connection*>(self)->signal(); }
  void signal() { pa_threaded_mainloop_signal(loop_, 0); }

 private:
  static void timedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* connection = static_cast<Connection*>(self);
    connection->timedOut_ = true;
    connection->signal();
  }

  void release() {
    if (loop_ != nullptr) pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
      pa_context_disconnect(context_);
      pa_context_unref(context_);
      context_ = nullptr;
    }
    if (loop_ != nullptr) pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
  }

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  bool timedOut_ = false;
};

std::vector<PulseAudioOutput::Sink> PulseAudioOutput::listSinks() {
  Connection connection;
  Connection::Lock lock(connection);
  struct Listing {
    Connection* connection;
    std::vector<Sink> sinks;
  } listing{&connection, {}};
  connection.await(pa_context_get_sink_info_list(
      connection.context(),
      [](pa_context*, const pa_sink_info* info, int last, void* data) {
        auto* into = static_cast<Listing*>(data);
        if (last == 0 && info != nullptr)
          into->sinks.push_back({info->name, info->description != nullptr ? info->description : ""});
        if (last != 0) into->connection->signal();
      },
      &listing));
  return listing.sinks;
}

namespace {

std::string chooseSink(const std::vector<PulseAudioOutput::Sink>& sinks, const std::string& wanted) {
  const PulseAudioOutput::Sink* sink = deviceNamed(sinks, wanted);
  if (sink == nullptr) throw AudioUnavailable("no sound output device named \"" + wanted + "\"");
  return sink->name;
}

}  // namespace

PulseAudioOutput::PulseAudioOutput(Clock& clock, const std::string& sinkName, int volumePercent)
    : clock_(clock), renderer_(SAMPLE_RATE_HZ, volumePercent), timeline_(SAMPLE_RATE_HZ) {
  const std::string sink = sinkName.empty() ? std::string() : chooseSink(listSinks(), sinkName);
  connection_ = new Connection();
  try {
    Connection::Lock lock(*connection_);
    stream_ = pa_stream_new(connection_->context(), "Morse tone", &SAMPLE_SPEC, nullptr);
    if (stream_ == nullptr)
      throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());
    pa_stream_set_state_callback(
        stream_, [](pa_stream*, void* self) { static_cast<PulseAudioOutput*>(self)->noteFailure(); }, this);
    pa_stream_set_write_callback(stream_, &PulseAudioOutput::streamWanted, this);
    pa_context_set_state_callback(
        connection_->context(),
        [](pa_context*, void* self) { static_cast<PulseAudioOutput*>(self)->noteFailure(); }, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(TARGET_LENGTH_USEC, &SAMPLE_SPEC));
    attributes.prebuf = static_cast<std::uint32_t>(pa_frame_size(&SAMPLE_SPEC));
    attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(MIN_REQUEST_USEC, &SAMPLE_SPEC));
    attributes.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_NOT_MONOTONIC |
                                                      PA_STREAM_EARLY_REQUESTS);
    if (pa_stream_connect_playback(stream_, sink.empty() ? nullptr : sink.c_str(), &attributes, flags,
                                   nullptr, nullptr) < 0)
      throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());
    while (pa_stream_get_state(stream_) == PA_STREAM_CREATING) pa_threaded_mainloop_wait(connection_->loop());
    if (pa_stream_get_state(stream_) != PA_STREAM_READY)
      throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());

    connection_->await(pa_stream_update_timing_info(stream_, &Connection::signalSuccess, connection_));
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    sinkLatency_ = timing != nullptr && timing->sink_usec > 0 ? static_cast<Nanos>(timing->sink_usec) * 1000
                                                              : FALLBACK_SINK_LATENCY;
    const char* device = pa_stream_get_device_name(stream_);
    description_ = std::string("PulseAudio sink ") + (device != nullptr ? device : "?");
    // The timeline starts now; the first tone begins one start latency later at the soonest.
    timeline_.anchor(0, clock_.now());
  } catch (...) {
    if (stream_ != nullptr) {
      Connection::Lock lock(*connection_);
      pa_stream_disconnect(stream_);
      pa_stream_unref(stream_);
    }
    delete connection_;
    throw;
  }
}

PulseAudioOutput::~PulseAudioOutput() {
  {
    Connection::Lock lock(*connection_);
    pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
    pa_stream_set_state_callback(stream_, nullptr, nullptr);
    pa_stream_set_write_callback(stream_, nullptr, nullptr);
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  delete connection_;
}

// Called on the event thread when the context or the stream changes state.
void PulseAudioOutput::noteFailure() {
  connection_->signal();
  if (!stoppedReason_.empty()) return;
  if (!connection_->contextGood()) {
    stoppedReason_ = "the sound server went away (" + connection_->contextError() + ")";
  } else if (stream_ != nullptr && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_))) {
    stoppedReason_ = "the sound server ended the stream (" + connection_->contextError() + ")";
  }
}

std::string PulseAudioOutput::stoppedReason() {
  Connection::Lock lock(*connection_);
  return stoppedReason_;
}

Nanos PulseAudioOutput::timelineNow() {
  Connection::Lock lock(*connection_);
  return timeline_.timelineAt(clock_.now());
}

// Everything written has been heard, or will have been before a write made now arrives:
// what is written next starts the stream again. Until then the sink still plays what it
// holds, and a write joins it (the sink takes up new data a few milliseconds ahead of
// what is heard, far less than the latency it reports for its whole buffer).
bool PulseAudioOutput::dry(Nanos now) const {
  return timeline_.timeHeard(writtenEnd_) <= now + TRANSFER_MARGIN;
}

FastTicks PulseAudioOutput::earliestStartTick() {
  Connection::Lock lock(*connection_);
  const Nanos now = clock_.now();
  if (!stoppedReason_.empty()) return wallClockEarliestTick(timeline_.timelineAt(now));
  if (!dry(now)) return firstFastTickFrom(writtenEnd_, SAMPLE_RATE_HZ);
  return firstFastTickFrom(timeline_.sampleHeardAt(now + sinkLatency_ + TRANSFER_MARGIN), SAMPLE_RATE_HZ);
}

// A cut is written from where the sink reads, which lies one sink latency ahead of what is
// heard; the fall needs one edge after that.
FastTicks PulseAudioOutput::earliestCutTick() {
  Connection::Lock lock(*connection_);
  const Nanos now = clock_.now();
  if (!stoppedReason_.empty()) return fastTickAt(timeline_.timelineAt(now)) + 1;
  return firstFastTickFrom(
      timeline_.sampleHeardAt(now + sinkLatency_ + TRANSFER_MARGIN) + renderer_.edgeSamples(),
      SAMPLE_RATE_HZ);
}

void PulseAudioOutput::play(const ScheduledTone& tone) {
  Connection::Lock lock(*connection_);
  if (!renderer_.play(tone)) return;  // cannot happen: the queue holds at most three tones
  knownEnd_ = std::max(knownEnd_, renderer_.sampleOf(tone.endTick()));
  writeKnown();
}

void PulseAudioOutput::cutFrom(FastTicks tick) {
  Connection::Lock lock(*connection_);
  renderer_.cutFrom(tick);
  const std::int64_t cutSample = renderer_.sampleOf(tick);
  knownEnd_ = std::min(knownEnd_, cutSample);
  if (!stoppedReason_.empty() || writtenEnd_ <= cutSample) return;
  // The server holds sound beyond the cut: drop it, learn where the sink reads, and
  // write the fall and the rest from there.
  connection_->await(pa_stream_flush(stream_, &Connection::signalSuccess, connection_));
  connection_->await(pa_stream_update_timing_info(stream_, &Connection::signalSuccess, connection_));
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
  if (timing == nullptr || !stoppedReason_.empty()) return;
  const std::int64_t readSample = timing->read_index / static_cast<std::int64_t>(sizeof(Sample));
  const std::int64_t timelineOffset = writtenEnd_ - streamWritten_;
  streamWritten_ = std::clamp<std::int64_t>(readSample, 0, streamWritten_);
  writtenEnd_ = streamWritten_ + timelineOffset;
  writeSamples(knownEnd_);
}

void PulseAudioOutput::streamWanted(pa_stream*, std::size_t, void* self) {
  static_cast<PulseAudioOutput*>(self)->writeKnown();
}

// Under the lock: writes the known tones, up to the top-up horizon.
void PulseAudioOutput::writeKnown() {
  if (!stoppedReason_.empty() || writtenEnd_ >= knownEnd_) return;
  const Nanos now = clock_.now();
  if (dry(now)) {
    // The stream starts again: its first sample is heard one start latency from now. The
    // server's timing is asked afresh, as its interpolation does not know of the restart.
    writtenEnd_ = std::max(writtenEnd_, timeline_.sampleHeardAt(now + sinkLatency_ + TRANSFER_MARGIN));
    timingAskedAt_.reset();
  } else {
    // Still playing: the server's clock says when what is written next is heard, which
    // keeps the timeline on the sound card's pace over a long run.
    pa_usec_t latency = 0;
    int negative = 0;
    if (pa_stream_get_latency(stream_, &latency, &negative) == 0 && negative == 0)
      timeline_.anchor(writtenEnd_, now + static_cast<Nanos>(latency) * 1000);
  }
  writeSamples(std::min(knownEnd_, timeline_.sampleHeardAt(now + TOP_UP_HORIZON)));
}

void PulseAudioOutput::writeSamples(std::int64_t upTo) {
  bool wrote = false;
  while (writtenEnd_ < upTo) {
    // Written straight into the server's shared memory, converted there from pieces
    // rendered on the stack: no buffer of our own to keep.
    void* memory = nullptr;
    std::size_t bytes = static_cast<std::size_t>(upTo - writtenEnd_) * sizeof(Sample);
    if (pa_stream_begin_write(stream_, &memory, &bytes) < 0 || memory == nullptr) return;
    const std::size_t count =
        std::min<std::size_t>(bytes / sizeof(Sample), static_cast<std::size_t>(upTo - writtenEnd_));
    auto* samples = static_cast<Sample*>(memory);
    for (std::size_t done = 0; done < count;) {
      std::array<float, RENDER_PIECE_SAMPLES> rendered;
      const std::span<float> piece(rendered.data(), std::min(count - done, rendered.size()));
      renderer_.render(writtenEnd_ + static_cast<std::int64_t>(done), piece);
      toSixteenBitSamples(piece, samples + done);
      done += piece.size();
    }
    if (count == 0 ||
        pa_stream_write(stream_, memory, count * sizeof(Sample), nullptr, 0, PA_SEEK_RELATIVE) < 0) {
      pa_stream_cancel_write(stream_);
      return;
    }
    writtenEnd_ += static_cast<std::int64_t>(count);
    streamWritten_ += static_cast<std::int64_t>(count);
    wrote = true;
  }
  // A cut may write again from where the sink reads, so only what is heard is forgotten.
  renderer_.forgetBefore(timeline_.sampleHeardAt(clock_.now()));
  // The sound card's pace drifts from the clock's by parts per million: its timing, asked
  // now and then, keeps the latency the next write reads fresh.
  const Nanos now = clock_.now();
  if (wrote && (!timingAskedAt_ || now - *timingAskedAt_ >= TIMING_REFRESH)) {
    if (pa_operation* update = pa_stream_update_timing_info(stream_, nullptr, nullptr))
      pa_operation_unref(update);
    timingAskedAt_ = now;
  }
}

}  // namespace tonwick
