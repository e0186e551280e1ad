// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/pulse_audio_output.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <span>

#include "platform/host/sound/device_choice.h"
#include "platform/host/sound/silent_audio_output.h"
#include "platform/host/sound/stream_write_plan.h"
#include "platform/sound/sixteen_bit_samples.h"

namespace tonwick {
namespace {

constexpr int SAMPLE_RATE_HZ = 48000;
using Sample = std::int16_t;
constexpr pa_sample_spec SAMPLE_SPEC{PA_SAMPLE_S16LE, SAMPLE_RATE_HZ, 1};
// The pieces rendered on the stack before they are converted into the stream's memory.
constexpr std::size_t RENDER_PIECE_SAMPLES = 1024;
// The practice runs' buffer: room for the top-up horizon, a request once half of it has
// played, and playback from the first frame written, so a tone after silence starts at once.
constexpr pa_usec_t WRITE_AHEAD_TARGET_USEC = 210'000;
constexpr pa_usec_t WRITE_AHEAD_REQUEST_USEC = 100'000;
// The keying stream's request size. The server asks for more each time this much has
// played, however far ahead the stream was written, and every request wakes the event
// thread: at the smallest size that would be some 2000 times a second while a key is
// held, for data the top-up writes anyway. The keyed stream is written ahead by its own
// plan (the silence between presses well beyond a request), so the requests only stand
// in for a late top-up timer: twice a second is enough.
constexpr pa_usec_t KEYING_REQUEST_USEC = 500'000;
// No answer within this time counts as no server.
constexpr pa_usec_t CONNECT_TIMEOUT_USEC = 2'000'000;
// A write reaches the server and the sink takes it up within this, after the sink's own
// latency.
constexpr Nanos TRANSFER_MARGIN = 1'000'000;
// A press over the silence the keying stream plays is written where the sink reads next,
// by the latency the server reports (none through PipeWire, whose pulse server takes what
// it plays at each cycle of its graph). A write that reaches the server after the sink has
// read past that point loses its first samples, a sliver of the tone's rise, and the tone
// starts with the sink's next block, as a fresh stream's first write would; any margin on
// top would only hold every press back by as much.
// Of such a press only this much is rendered before it is written: the rest follows from
// the event thread once it has sent that, so the press is not held back behind rendering.
constexpr Nanos KEYED_FIRST_WRITE = 20'000'000;
// How often, while the stream plays, the server is asked for its timing; more often while
// its playback is behind the clock, to see it catch up.
constexpr Nanos TIMING_REFRESH = 1'000'000'000;
constexpr Nanos TIMING_REFRESH_BEHIND = 100'000'000;
// The server's timing is compared with the clock only once a start has been playing
// this long: its interpolation needs a moment to learn of the start.
constexpr Nanos START_SETTLE = 50'000'000;
// Playback this far behind the clock is no longer nudged back into step: the server has
// stalled, and the stream starts again where the clock stands.
constexpr Nanos BEHIND_LIMIT = 40'000'000;
// The most the timeline moves at one timing report: the sound card's pace differs from
// the clock's by parts per million, so this follows it without jerks.
constexpr Nanos LARGEST_NUDGE = 1'000'000;
// Stalls shorter than this in all are not worth a word after the end.
constexpr Nanos STALL_WORTH_REPORTING = 500'000'000;
// A sink that takes a new stream may go on with its former latency for a while (up to one
// of its former periods) before it sets the one the stream asked for: it is asked again then.
constexpr pa_usec_t SINK_SETTLE_USEC = 250'000;
// What a sink that reports no latency is taken to have.
constexpr Nanos FALLBACK_SINK_LATENCY = 10'000'000;

std::int64_t samplesIn(Nanos span) {
  return static_cast<std::int64_t>(static_cast<WideInt>(span) * SAMPLE_RATE_HZ / 1'000'000'000);
}

struct LoopRelease {
  void operator()(pa_threaded_mainloop* loop) const {
    pa_threaded_mainloop_stop(loop);
    pa_threaded_mainloop_free(loop);
  }
};
struct ContextRelease {
  void operator()(pa_context* context) const {
    pa_context_disconnect(context);
    pa_context_unref(context);
  }
};

}  // namespace

// The event thread, the context on it, and the waits of the program thread on both.
class PulseAudioOutput::Connection {
 public:
  Connection() : loop_(pa_threaded_mainloop_new()) {
    if (!loop_) throw AudioUnavailable("the sound server's client library did not start");
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(loop()), "tonwick"));
    if (!context_ || pa_threaded_mainloop_start(loop()) < 0)
      throw AudioUnavailable("the sound server's client library did not start");
    std::string problem;
    {
      Lock lock(*this);
      pa_context_set_state_callback(context(), &Connection::signalState, this);
      problem = connect();
      pa_context_set_state_callback(context(), nullptr, nullptr);
    }
    if (!problem.empty()) throw AudioUnavailable("no sound server: " + problem);
  }
  // The event thread ends first: then nothing runs while the context goes.
  ~Connection() { pa_threaded_mainloop_stop(loop()); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The event thread's lock, held while the program thread touches the stream.
  class Lock {
   public:
    explicit Lock(Connection& connection) : loop_(connection.loop()) { pa_threaded_mainloop_lock(loop_); }
    ~Lock() { pa_threaded_mainloop_unlock(loop_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

  pa_context* context() const { return context_.get(); }
  pa_threaded_mainloop* loop() const { return loop_.get(); }
  bool contextGood() const { return PA_CONTEXT_IS_GOOD(pa_context_get_state(context())); }
  std::string contextError() const { return pa_strerror(pa_context_errno(context())); }

  // Under the lock: waits for an operation to end, or for the server to go away.
  void await(pa_operation* operation) {
    if (operation == nullptr) return;
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && contextGood())
      pa_threaded_mainloop_wait(loop());
    pa_operation_unref(operation);
  }
  // Under the lock: frees a time event of the event thread.
  void freeTimeEvent(pa_time_event* event) {
    if (event != nullptr) pa_threaded_mainloop_get_api(loop())->time_free(event);
  }

  // For callbacks whose only job is to end a wait.
  static void signalState(pa_context*, void* self) { static_cast<Connection*>(self)->signal(); }
  static void signalSuccess(pa_stream*, int, void* self) { static_cast<Connection*>(self)->signal(); }
  static void signalContextSuccess(pa_context*, int, void* self) { static_cast<Connection*>(self)->signal(); }
  void signal() { pa_threaded_mainloop_signal(loop(), 0); }

 private:
  // Under the lock: the empty text once connected, else why not.
  std::string connect() {
    // Never start a server for us: with none running, the next output is tried.
    if (pa_context_connect(context(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return contextError();
    pa_time_event* timeout = pa_context_rttime_new(context(), pa_rtclock_now() + CONNECT_TIMEOUT_USEC,
                                                   &Connection::timedOut, this);
    pa_context_state_t state = pa_context_get_state(context());
    while (state != PA_CONTEXT_READY && PA_CONTEXT_IS_GOOD(state) && !timedOut_) {
      pa_threaded_mainloop_wait(loop());
      state = pa_context_get_state(context());
    }
    freeTimeEvent(timeout);
    if (state == PA_CONTEXT_READY) return {};
    return timedOut_ ? "it does not answer" : contextError();
  }

  static void timedOut(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
    auto* connection = static_cast<Connection*>(self);
    connection->timedOut_ = true;
    connection->signal();
  }

  std::unique_ptr<pa_threaded_mainloop, LoopRelease> loop_;
  std::unique_ptr<pa_context, ContextRelease> context_;
  bool timedOut_ = false;
};

void PulseAudioOutput::StreamRelease::operator()(pa_stream* stream) const {
  pa_stream_set_state_callback(stream, nullptr, nullptr);
  pa_stream_disconnect(stream);
  pa_stream_unref(stream);
}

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
    : clock_(clock),
      connection_(std::make_unique<Connection>()),
      sinkName_(sinkName.empty() ? std::string() : chooseSink(listSinks(), sinkName)),
      renderer_(SAMPLE_RATE_HZ, volumePercent),
      timeline_(SAMPLE_RATE_HZ) {
  Connection::Lock lock(*connection_);
  pa_context_set_state_callback(
      connection_->context(),
      [](pa_context*, void* self) { static_cast<PulseAudioOutput*>(self)->noteFailure(); }, this);
  try {
    openStream();
  } catch (...) {
    pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
    throw;
  }
  const char* device = pa_stream_get_device_name(stream_.get());
  description_ = std::string("PulseAudio sink ") + (device != nullptr ? device : "?");
  // The timeline starts now; the first tone begins one start latency later at the soonest.
  timeline_.anchor(0, clock_.now());
}

PulseAudioOutput::~PulseAudioOutput() {
  Connection::Lock lock(*connection_);
  pa_context_set_state_callback(connection_->context(), nullptr, nullptr);
  closeStream();
}

// Under the lock: a stream of the latency mode on the chosen sink, whose first write
// starts it; its sink woken if it sleeps. Throws AudioUnavailable when the server refuses.
void PulseAudioOutput::openStream() {
  Stream stream(pa_stream_new(connection_->context(), "Morse tone", &SAMPLE_SPEC, nullptr));
  if (!stream) throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());
  pa_stream_set_state_callback(
      stream.get(), [](pa_stream*, void* self) { static_cast<PulseAudioOutput*>(self)->noteFailure(); },
      this);
  const auto frame = static_cast<std::uint32_t>(pa_frame_size(&SAMPLE_SPEC));
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<std::uint32_t>(-1);
  attributes.prebuf = frame;
  attributes.fragsize = static_cast<std::uint32_t>(-1);
  auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_NOT_MONOTONIC);
  if (mode_ == LatencyMode::Keying) {
    // The server's requests come anyway while the stream plays: what is due is topped up
    // on them as well as on the top-up timer, whichever comes first.
    pa_stream_set_write_callback(
        stream.get(),
        [](pa_stream* s, std::size_t, void* self) { static_cast<PulseAudioOutput*>(self)->requested(s); },
        this);
    // The sink's part of the target length is what it is left after two requests, halved:
    // one frame asked for, so the server grants the smallest latency its sink can play
    // without dropouts, and sets the sink to it while the stream lasts.
    attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(KEYING_REQUEST_USEC, &SAMPLE_SPEC));
    attributes.tlength = 2 * attributes.minreq + 2 * frame;
    flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_ADJUST_LATENCY);
  } else {
    attributes.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(WRITE_AHEAD_TARGET_USEC, &SAMPLE_SPEC));
    attributes.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(WRITE_AHEAD_REQUEST_USEC, &SAMPLE_SPEC));
    flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_EARLY_REQUESTS);
  }
  if (pa_stream_connect_playback(stream.get(), sinkName_.empty() ? nullptr : sinkName_.c_str(), &attributes,
                                 flags, nullptr, nullptr) < 0)
    throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());
  while (pa_stream_get_state(stream.get()) == PA_STREAM_CREATING)
    pa_threaded_mainloop_wait(connection_->loop());
  if (pa_stream_get_state(stream.get()) != PA_STREAM_READY)
    throw AudioUnavailable("the sound server refused the stream: " + connection_->contextError());
  // A sink put to sleep would hold back everything written: it is woken for the trainer,
  // as a player on a desktop wakes it. One that stays asleep shows as a stall.
  if (pa_stream_is_suspended(stream.get()) == 1)
    connection_->await(
        pa_context_suspend_sink_by_index(connection_->context(), pa_stream_get_device_index(stream.get()), 0,
                                         &Connection::signalContextSuccess, connection_.get()));
  // A sink that has just taken the stream may not yet tell its latency: asked again.
  const pa_timing_info* timing = nullptr;
  for (int ask = 0; ask < 3 && (timing == nullptr || timing->sink_usec == 0); ++ask) {
    connection_->await(
        pa_stream_update_timing_info(stream.get(), &Connection::signalSuccess, connection_.get()));
    timing = pa_stream_get_timing_info(stream.get());
  }
  reportedSinkLatency_ = timing != nullptr ? static_cast<Nanos>(timing->sink_usec) * 1000 : 0;
  sinkLatency_ = reportedSinkLatency_ > 0 ? reportedSinkLatency_ : FALLBACK_SINK_LATENCY;
  stream_ = std::move(stream);
  streamWritten_ = 0;
  seekBack_ = 0;
  flushing_ = false;
  corked_ = false;
  timingAskedAt_.reset();
  settled_ = pa_context_rttime_new(
      connection_->context(), pa_rtclock_now() + SINK_SETTLE_USEC,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* output = static_cast<PulseAudioOutput*>(self);
        output->connection_->freeTimeEvent(output->settled_);
        output->settled_ = nullptr;
        output->timingAskedAt_.reset();
        output->askTiming(output->clock_.now());
      },
      this);
}

// Under the lock: what the stream still held is dropped with it.
void PulseAudioOutput::closeStream() {
  connection_->freeTimeEvent(topUp_);
  topUp_ = nullptr;
  connection_->freeTimeEvent(settled_);
  settled_ = nullptr;
  stream_.reset();
}

void PulseAudioOutput::setLatencyMode(LatencyMode mode) {
  Connection::Lock lock(*connection_);
  if (mode == mode_ || !stoppedReason_.empty()) return;
  mode_ = mode;
  closeStream();
  try {
    openStream();
  } catch (const AudioUnavailable& problem) {
    stoppedReason_ = problem.what();
    return;
  }
  // What the old stream was still to play is gone; the next write starts the new one.
  writtenEnd_ = std::min(writtenEnd_, timeline_.sampleHeardAt(clock_.now()));
  writeKnown();
}

// Called on the event thread when the context or the stream changes state.
void PulseAudioOutput::noteFailure() {
  connection_->signal();
  if (!stoppedReason_.empty()) return;
  if (!connection_->contextGood()) {
    stoppedReason_ = "the sound server went away (" + connection_->contextError() + ")";
  } else if (stream_ && !PA_STREAM_IS_GOOD(pa_stream_get_state(stream_.get()))) {
    stoppedReason_ = "the sound server ended the stream (" + connection_->contextError() + ")";
  }
}

std::string PulseAudioOutput::stoppedReason() {
  Connection::Lock lock(*connection_);
  return stoppedReason_;
}

std::string PulseAudioOutput::stallReport() {
  Connection::Lock lock(*connection_);
  const Nanos behind = behindFor_ + (behindSince_ ? clock_.now() - *behindSince_ : 0);
  if (behind < STALL_WORTH_REPORTING) return {};
  std::array<char, 32> seconds{};
  std::snprintf(seconds.data(), seconds.size(), "%.1f", static_cast<double>(behind) / 1e9);
  return std::string("the sound stalled for ") + seconds.data() +
         " s during the run (the sound server played nothing); the run kept its time";
}

Nanos PulseAudioOutput::sinkLatency() {
  Connection::Lock lock(*connection_);
  return sinkLatency_;
}

Nanos PulseAudioOutput::timelineNow() {
  Connection::Lock lock(*connection_);
  return timeline_.timelineAt(clock_.now());
}

// Everything written has been heard, or will have been before a write made now arrives:
// what is written next starts the stream again. Until then the sink still plays what it
// holds, and a write joins it (the sink takes up new data a few milliseconds ahead of
// what is heard, far less than the latency it reports for its whole buffer). A stream
// about to be written again over what it holds is not dry.
bool PulseAudioOutput::dry(Nanos now) const {
  return seekBack_ == 0 && timeline_.timeHeard(writtenEnd_ - lead_) <= now + TRANSFER_MARGIN;
}

// From a write made now to the first of its samples heard, on a stream that has run dry.
// A keying stream is started with the latency its presses over kept silence are placed
// with once the server's timing has come, so the presses after a pause lie where they
// would have over silence from the first on (through PipeWire, which reports no latency,
// its sink takes both at its next cycle).
Nanos PulseAudioOutput::startLatency() const {
  return keepsSilence() ? reportedSinkLatency_ : sinkLatency_ + TRANSFER_MARGIN;
}

// The timeline sample heard one latency from now, where the sink reads; what the stream
// holds there lies as far ahead of it as the stream plays ahead of the timeline.
std::int64_t PulseAudioOutput::readPoint(Nanos now) const {
  return timeline_.sampleHeardAt(now + playingLatency_);
}

// The first sample a write made now can still change on a stream that plays: the sink
// takes what it plays one latency ahead.
std::int64_t PulseAudioOutput::firstChangeable(Nanos now) const { return readPoint(now) + lead_; }

// Nothing sounds from where the sink reads on: a tone keyed now starts right there.
bool PulseAudioOutput::silentAhead(Nanos now) const {
  return !dry(now) && writtenEnd_ > firstChangeable(now) && !renderer_.soundFrom(firstChangeable(now));
}

FastTicks PulseAudioOutput::earliestStartTick() {
  Connection::Lock lock(*connection_);
  const Nanos now = clock_.now();
  if (!stoppedReason_.empty()) return wallClockEarliestTick(timeline_.timelineAt(now));
  // Silence kept queued is skipped up to the tone's tick (see startAtReadPoint).
  if (silentAhead(now)) return firstFastTickFrom(readPoint(now), SAMPLE_RATE_HZ);
  // A stream that plays takes a tone right after what it was given, or one written over
  // what it has not yet taken.
  if (!dry(now)) return firstFastTickFrom(std::min(writtenEnd_, firstChangeable(now)), SAMPLE_RATE_HZ);
  return firstFastTickFrom(timeline_.sampleHeardAt(now + startLatency()), SAMPLE_RATE_HZ);
}

// The sink takes its samples one latency ahead of what is heard: the one its start was
// placed with while the stream plays, the one a start would have on a dry stream.
Nanos PulseAudioOutput::renderLead() {
  Connection::Lock lock(*connection_);
  if (!stoppedReason_.empty()) return 0;
  return dry(clock_.now()) ? startLatency() : playingLatency_;
}

// A cut is written from where the sink reads, which lies one sink latency ahead of what is
// heard; the fall needs one edge after that. While the stream plays, the latency is the one
// its start was placed with: the server may report another by now, but the samples since the
// start are heard one after the other, so a tone keeps its length.
FastTicks PulseAudioOutput::earliestCutTick() {
  Connection::Lock lock(*connection_);
  const Nanos now = clock_.now();
  if (!stoppedReason_.empty()) return fastTickAt(timeline_.timelineAt(now)) + 1;
  const std::int64_t changeable =
      dry(now) ? timeline_.sampleHeardAt(now + startLatency()) : firstChangeable(now);
  return firstFastTickFrom(changeable + renderer_.edgeSamples(), SAMPLE_RATE_HZ);
}

void PulseAudioOutput::play(const ScheduledTone& tone) {
  Connection::Lock lock(*connection_);
  const bool intoSilence = stoppedReason_.empty() && !flushing_ && silentAhead(clock_.now());
  if (!renderer_.play(tone)) return;  // cannot happen: the queue holds at most three tones
  knownEnd_ = std::max(knownEnd_, renderer_.sampleOf(tone.endTick()));
  const std::int64_t start = renderer_.sampleOf(tone.startTick);
  if (intoSilence && startAtReadPoint(start)) {
    // A press over the silence kept queued: its first milliseconds go to the server before
    // the rest is rendered, which the event thread does at once, once it has sent them.
    writeSamples(start + samplesIn(KEYED_FIRST_WRITE));
    armTimer(clock_.now());
    return;
  }
  // A tone placed within what is written (the silence after a cut, or the silence kept
  // queued while keying) is written over it.
  if (start < writtenEnd_) {
    rewriteFrom(start);
    return;
  }
  writeKnown();
}

// Under the lock: a tone keyed into the silence the stream holds starts where the sink
// reads rather than behind up to a fast tick of silence. The stream skips that silence (or
// plays a little of it twice) and plays up to a tick ahead of the timeline until the next
// such start, while every length stays as it was. False for a tone that starts later.
bool PulseAudioOutput::startAtReadPoint(std::int64_t start) {
  const Nanos now = clock_.now();
  const std::int64_t reads = readPoint(now);
  const std::int64_t changeable = firstChangeable(now);
  if (start < reads || start - reads > sampleOfFastTick(1, SAMPLE_RATE_HZ)) return false;
  const std::int64_t back = writtenEnd_ - changeable;
  streamWritten_ -= back;
  seekBack_ += back;
  streamOffset_ += start - changeable;
  lead_ = start - reads;
  writtenEnd_ = start;
  return true;
}

void PulseAudioOutput::cutFrom(FastTicks tick) {
  Connection::Lock lock(*connection_);
  const std::int64_t cutSample = renderer_.sampleOf(tick);
  // Silence written (the key's cut before each press, into the silence kept queued) needs
  // no writing again.
  const bool soundsAfter = renderer_.soundFrom(cutSample - renderer_.edgeSamples()).has_value();
  renderer_.cutFrom(tick);
  knownEnd_ = std::min(knownEnd_, cutSample);
  // A top-up due later would find nothing more to write: it would only wake the event
  // thread, once a press.
  if (!keepsSilence() && writtenEnd_ >= knownEnd_) {
    connection_->freeTimeEvent(topUp_);
    topUp_ = nullptr;
  }
  if (!stoppedReason_.empty() || writtenEnd_ <= cutSample || !soundsAfter) return;
  // The server holds sound beyond the cut, which lies beyond what its sink has taken: the
  // fall and the silence after it are written over it. A flush would also do, but
  // PipeWire's drops what its graph already holds and starts the stream again a period
  // later, which splits the tone.
  rewriteFrom(cutSample - renderer_.edgeSamples());
}

// Under the lock: what is written from the sample on is written again, as the renderer
// has it now; the sink has not yet taken it. Whatever is due beyond goes in the same write
// (a key's cut: the silence kept ahead while keying), and the top-up is set after it.
void PulseAudioOutput::rewriteFrom(std::int64_t sample) {
  if (!stoppedReason_.empty() || flushing_ || sample >= writtenEnd_) return;
  const Nanos now = clock_.now();
  const std::int64_t end = writtenEnd_;
  const std::int64_t back = end - std::max(sample, timeline_.sampleHeardAt(now));
  writtenEnd_ -= back;
  streamWritten_ -= back;
  seekBack_ += back;
  writeSamples(std::max(end, planStreamWrites(writes(), timeline_, now).writeTo));
  lookAgain(now);
}

// Under the lock: drops what the server holds beyond what its sink has taken, and the
// stream starts afresh where the clock stands. Nothing is written until it answers; the
// program thread never waits for it.
void PulseAudioOutput::flushStream() {
  if (flushing_) return;
  flushing_ = true;
  connection_->freeTimeEvent(topUp_);
  topUp_ = nullptr;
  pa_operation* flush = pa_stream_flush(
      stream_.get(),
      [](pa_stream* stream, int, void* self) {
        if (pa_operation* update = pa_stream_update_timing_info(
                stream, [](pa_stream* s, int, void* me) { static_cast<PulseAudioOutput*>(me)->flushed(s); },
                self))
          pa_operation_unref(update);
      },
      this);
  if (flush != nullptr) pa_operation_unref(flush);
}

// On the event thread, once the server has flushed and told where its sink reads: the
// stream goes on from there.
void PulseAudioOutput::flushed(pa_stream* stream) {
  if (stream != stream_.get() || !flushing_) return;
  flushing_ = false;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream_.get());
  if (timing != nullptr) {
    const std::int64_t readSample = timing->read_index / static_cast<std::int64_t>(sizeof(Sample));
    streamWritten_ = std::clamp<std::int64_t>(readSample, 0, streamWritten_);
    seekBack_ = 0;
    writtenEnd_ = streamWritten_ + streamOffset_;
  }
  // The sink plays nothing more of what it had: the stream starts afresh.
  writtenEnd_ = std::min(writtenEnd_, timeline_.sampleHeardAt(clock_.now()));
  writeKnown();
}

void PulseAudioOutput::askTiming(Nanos now) {
  const Nanos refresh = behindSince_ ? TIMING_REFRESH_BEHIND : TIMING_REFRESH;
  if (timingAskedAt_ && now - *timingAskedAt_ < refresh) return;
  timingAskedAt_ = now;
  if (pa_operation* update = pa_stream_update_timing_info(
          stream_.get(),
          [](pa_stream* s, int, void* self) { static_cast<PulseAudioOutput*>(self)->timingArrived(s); },
          this))
    pa_operation_unref(update);
}

// On the event thread: the server's timing, held against the clock while the stream
// should be sounding what it was given since it last started.
void PulseAudioOutput::timingArrived(pa_stream* stream) {
  if (stream != stream_.get() || flushing_) return;
  const pa_timing_info* timing = pa_stream_get_timing_info(stream);
  if (timing == nullptr) return;
  reportedSinkLatency_ = static_cast<Nanos>(timing->sink_usec) * 1000;
  if (reportedSinkLatency_ > 0) sinkLatency_ = reportedSinkLatency_;
  const Nanos now = clock_.now();
  if (now < startHeardAt_ + START_SETTLE || dry(now)) return;
  pa_usec_t played = 0;
  if (pa_stream_get_time(stream, &played) < 0) return;
  const std::int64_t serverHeard = streamOffset_ - lead_ + samplesIn(static_cast<Nanos>(played) * 1000);
  const std::int64_t clockHeard = timeline_.sampleHeardAt(now);
  if (timing->playing == 0 || clockHeard - serverHeard > samplesIn(BEHIND_LIMIT)) {
    fallBehind(now);
    return;
  }
  if (behindSince_) {
    behindFor_ += now - *behindSince_;
    behindSince_.reset();
  }
  if (keepsSilence() && silentAhead(now) && !renderer_.soundFrom(std::min(serverHeard, clockHeard))) {
    // Nothing sounds until the next press: the silence kept queued is moved onto what the
    // server plays, rather than the timeline onto the server a millisecond at a time, so
    // the press starts where the sink reads, however late the stream's start was heard.
    streamOffset_ = clockHeard - samplesIn(static_cast<Nanos>(played) * 1000);
    writtenEnd_ = streamWritten_ + streamOffset_;
    lead_ = 0;
    playingLatency_ = reportedSinkLatency_;
    return;
  }
  const std::int64_t nudge =
      std::clamp<std::int64_t>(serverHeard - clockHeard, -samplesIn(LARGEST_NUDGE), samplesIn(LARGEST_NUDGE));
  if (nudge != 0) timeline_.anchor(clockHeard + nudge, now);
}

// The server plays behind the clock: what it holds would be heard late, so it goes, and
// the stream starts again where the clock stands.
void PulseAudioOutput::fallBehind(Nanos now) {
  if (!behindSince_) behindSince_ = now;
  flushStream();
}

// While the hand key is keyed the stream does not run dry between presses: silence is
// kept written up to the top-up horizon, so a press is written over silence the sink reads
// at its own pace. A stream that has run dry starts again only when the server next runs
// its sink (through PipeWire, its next graph cycle, up to a period later), which would
// move presses against their neighbours. Only a second after the last tone, where no
// neighbour is near, is the stream let run dry.
bool PulseAudioOutput::keepsSilence() const { return mode_ == LatencyMode::Keying; }

// Under the lock: writes the known tones, up to the top-up horizon; silence after them
// while keying, and a keying stream that has played it all is corked.
void PulseAudioOutput::writeKnown() {
  if (!stoppedReason_.empty() || flushing_) return;
  const Nanos now = clock_.now();
  const StreamWritePlan plan = planStreamWrites(writes(), timeline_, now);
  if (plan.writeTo > writtenEnd_) {
    if (dry(now)) {
      // The stream starts again: its first sample is heard one start latency from now.
      playingLatency_ = startLatency();
      lead_ = 0;
      writtenEnd_ = std::max(writtenEnd_, readPoint(now));
      // A tone placed on the next fast tick would wait behind silence for up to one: the
      // stream starts with the tone instead, which is then heard that much earlier than the
      // timeline says until the stream runs dry, while every length stays as it was.
      if (const auto sound = renderer_.soundFrom(writtenEnd_);
          sound && *sound - writtenEnd_ <= sampleOfFastTick(1, SAMPLE_RATE_HZ)) {
        lead_ = *sound - writtenEnd_;
        writtenEnd_ = *sound;
      }
      streamOffset_ = writtenEnd_ - streamWritten_;
      startHeardAt_ = timeline_.timeHeard(writtenEnd_ - lead_);
      timingAskedAt_.reset();
    }
    writeSamples(plan.writeTo);
  }
  lookAgain(now);
}

// Under the lock, after a write: the top-up set for when the plan looks again, or a keying
// stream that has played it all corked.
void PulseAudioOutput::lookAgain(Nanos now) {
  const StreamWritePlan next = planStreamWrites(writes(), timeline_, now);
  if (next.cork) {
    connection_->freeTimeEvent(topUp_);
    topUp_ = nullptr;
    setCorked(true);
  } else if (next.lookAt) {
    armTimer(*next.lookAt);
  }
}

StreamWrites PulseAudioOutput::writes() const {
  return {keepsSilence(), corked_, knownEnd_, writtenEnd_, lead_};
}

// On the event thread, when the server asks for more: the stream is topped up once half
// the horizon is left, as the top-up timer would, one wake-up sooner.
void PulseAudioOutput::requested(pa_stream* stream) {
  if (stream == stream_.get() &&
      timeline_.timeHeard(writtenEnd_) - clock_.now() <= StreamWrites::TOP_UP_HORIZON / 2)
    writeKnown();
}

// The sink has no stream to run for while this one is corked; the next write uncorks it.
void PulseAudioOutput::setCorked(bool corked) {
  corked_ = corked;
  if (pa_operation* cork = pa_stream_cork(stream_.get(), corked ? 1 : 0, nullptr, nullptr))
    pa_operation_unref(cork);
}

// Under the lock: the top-up timer, which writes what is due (or corks a keying stream
// that has played it all), set for a time on the clock.
void PulseAudioOutput::armTimer(Nanos due) {
  const pa_usec_t at =
      pa_rtclock_now() + static_cast<pa_usec_t>(std::max<Nanos>(0, due - clock_.now()) / 1000);
  if (topUp_ != nullptr) {
    pa_context_rttime_restart(connection_->context(), topUp_, at);
    return;
  }
  topUp_ = pa_context_rttime_new(
      connection_->context(), at,
      [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* output = static_cast<PulseAudioOutput*>(self);
        output->connection_->freeTimeEvent(output->topUp_);
        output->topUp_ = nullptr;
        output->writeKnown();
      },
      this);
}

void PulseAudioOutput::writeSamples(std::int64_t upTo) {
  bool wrote = false;
  while (writtenEnd_ < upTo) {
    // Written straight into the server's shared memory, converted there from pieces
    // rendered on the stack: no buffer of our own to keep.
    void* memory = nullptr;
    std::size_t bytes = static_cast<std::size_t>(upTo - writtenEnd_) * sizeof(Sample);
    if (pa_stream_begin_write(stream_.get(), &memory, &bytes) < 0 || memory == nullptr) return;
    const std::size_t count =
        std::min<std::size_t>(bytes / sizeof(Sample), static_cast<std::size_t>(upTo - writtenEnd_));
    auto* samples = static_cast<Sample*>(memory);
    for (std::size_t done = 0; done < count;) {
      std::array<float, RENDER_PIECE_SAMPLES> rendered;
      const std::span<float> piece(rendered.data(), std::min(count - done, rendered.size()));
      const std::int64_t from = writtenEnd_ + static_cast<std::int64_t>(done);
      // Silence (most of what the keying stream holds) is written as it is, unrendered.
      if (renderer_.rendersSilence(from, static_cast<std::int64_t>(piece.size()))) {
        std::fill_n(samples + done, piece.size(), Sample{0});
      } else {
        renderer_.render(from, piece);
        toSixteenBitSamples(piece, samples + done);
      }
      done += piece.size();
    }
    if (count == 0 ||
        pa_stream_write(stream_.get(), memory, count * sizeof(Sample), nullptr,
                        -seekBack_ * static_cast<std::int64_t>(sizeof(Sample)), PA_SEEK_RELATIVE) < 0) {
      pa_stream_cancel_write(stream_.get());
      return;
    }
    seekBack_ = 0;
    writtenEnd_ += static_cast<std::int64_t>(count);
    streamWritten_ += static_cast<std::int64_t>(count);
    wrote = true;
  }
  if (wrote && corked_) setCorked(false);
  const Nanos now = clock_.now();
  // A cut may write again from where the sink reads, so only what is heard is forgotten.
  renderer_.forgetBefore(timeline_.sampleHeardAt(now));
  if (wrote) askTiming(now);
}

}  // namespace tonwick
