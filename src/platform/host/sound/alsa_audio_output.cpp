// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_audio_output.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <set>
#include <span>

#include "platform/host/sound/alsa_library.h"
#include "platform/host/sound/alsa_output_pcms.h"
#include "platform/host/sound/device_choice.h"
#include "platform/host/sound/silent_audio_output.h"
#include "platform/sound/sixteen_bit_samples.h"

namespace tonwick {
namespace {

constexpr unsigned PREFERRED_RATE_HZ = 48000;
// How the device buffers in each latency mode. The hand key plays through short periods,
// so that a press is heard within a few milliseconds: on a device that keeps what is
// written until it plays it, about 40 ms of silence queued ahead, topped up a few times a
// tenth of a second and taken back where a press or a release is written over it;
// elsewhere a buffer of three periods, written one at a time. Practice runs write each tone the moment
// it is known into a deep buffer, which no late wake-up of ours or of a sound server's
// plugin ever lets run dry in the middle of a run.
constexpr AlsaAudioOutput::BufferShape KEYING_SHAPE{64, 3};
constexpr AlsaAudioOutput::BufferShape WRITTEN_OVER_KEYING_SHAPE{64, 32};
constexpr AlsaAudioOutput::BufferShape WRITE_AHEAD_SHAPE{512, 16};
// While keying, silence played after the last tone before the device is dropped: the next
// press of a hand that is keying finds the device running and is heard a buffer later,
// not after a restart, and the buffer holds only silence when it is dropped.
constexpr Nanos IDLE_TIME_BEFORE_DROP = 1'000'000'000;
// A dropped device is prepared and started within this after the request reaches it.
constexpr Nanos RESTART_TIME = 2'000'000;
// Keying on a device that hands every sample on to a sound server: how many periods the
// writer keeps written ahead of the sound while the device runs.
constexpr std::int64_t HELD_AHEAD_PERIODS = 3;
// Written ahead, how far the device's report of what it holds may stray from the clock's
// timeline before the timeline follows it.
constexpr Nanos ANCHOR_TOLERANCE = 10'000'000;
// The writer wakes and writes within this of a command.
constexpr Nanos WRITER_WAKE_TIME = 1'000'000;
// Keying, the longest the writer sleeps on a device that has no room, before it looks
// again whether to quit or to drop it (a stalled server gives no room).
constexpr int DEVICE_WAIT_MS = 20;

std::string alsaProblem(const std::string& what, int error) {
  const AlsaLibrary& alsa = alsaLibrary();
  return what + " (" + alsa.snd_strerror(error) + ")";
}

// The PCM to open for a name the user gave: the listed output it means; else the text
// itself, which ALSA may still know.
std::string choosePcm(const std::string& wanted) {
  if (wanted.empty()) return "default";
  const auto pcms = AlsaAudioOutput::listPcms();
  const AlsaAudioOutput::Pcm* pcm = deviceNamed(pcms, wanted);
  return pcm != nullptr ? pcm->name : wanted;
}

}  // namespace

std::vector<AlsaAudioOutput::Pcm> AlsaAudioOutput::listPcms() {
  std::vector<Pcm> pcms;
  const AlsaLibrary* loaded = nullptr;
  try {
    loaded = &alsaLibrary();
  } catch (const AudioUnavailable&) {
    return pcms;  // no ALSA here, so no PCM of it
  }
  const AlsaLibrary& alsa = *loaded;
  void** hints = nullptr;
  if (alsa.snd_device_name_hint(-1, "pcm", &hints) < 0 || hints == nullptr) return pcms;
  const std::set<std::string> ownPcms = ownPcmNames();
  for (void** hint = hints; *hint != nullptr; ++hint) {
    char* name = alsa.snd_device_name_get_hint(*hint, "NAME");
    char* description = alsa.snd_device_name_get_hint(*hint, "DESC");
    char* direction = alsa.snd_device_name_get_hint(*hint, "IOID");
    // No direction means both.
    if (name != nullptr && (direction == nullptr || std::string(direction) == "Output") &&
        isListedOutput(name, ownPcms)) {
      std::string text = description != nullptr ? description : "";
      std::replace(text.begin(), text.end(), '\n', ' ');
      pcms.push_back({name, text});
    }
    std::free(name);
    std::free(description);
    std::free(direction);
  }
  alsa.snd_device_name_free_hint(hints);
  return pcms;
}

// Sets the device up for a latency mode in a buffer shape, from any state but running.
// Answers the ALSA error, 0 when it took the settings.
int AlsaAudioOutput::configure(Device& device, LatencyMode mode, BufferShape shape) {
  const AlsaLibrary& alsa = alsaLibrary();
  int error = 0;
  snd_pcm_hw_params_t* hardware = nullptr;
  if ((error = alsa.snd_pcm_hw_params_malloc(&hardware)) < 0) return error;
  const std::unique_ptr<snd_pcm_hw_params_t, decltype(alsa.snd_pcm_hw_params_free)> hardwareHeld(
      hardware, alsa.snd_pcm_hw_params_free);
  alsa.snd_pcm_hw_params_any(device.pcm, hardware);
  if ((error = alsa.snd_pcm_hw_params_set_access(device.pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
    return error;
  device.floatSamples = alsa.snd_pcm_hw_params_set_format(device.pcm, hardware, SND_PCM_FORMAT_FLOAT_LE) == 0;
  if (!device.floatSamples &&
      (error = alsa.snd_pcm_hw_params_set_format(device.pcm, hardware, SND_PCM_FORMAT_S16_LE)) < 0)
    return error;
  if ((error = alsa.snd_pcm_hw_params_set_channels(device.pcm, hardware, 1)) < 0) return error;
  // Set up again, the device keeps its rate: the renderer and the timeline count in it.
  unsigned rate = PREFERRED_RATE_HZ;
  if (device.sampleRateHz > 0) {
    rate = static_cast<unsigned>(device.sampleRateHz);
    if ((error = alsa.snd_pcm_hw_params_set_rate(device.pcm, hardware, rate, 0)) < 0) return error;
  } else {
    alsa.snd_pcm_hw_params_set_rate_near(device.pcm, hardware, &rate, nullptr);
  }
  snd_pcm_uframes_t period = shape.periodFrames;
  alsa.snd_pcm_hw_params_set_period_size_near(device.pcm, hardware, &period, nullptr);
  snd_pcm_uframes_t bufferFrames = period * shape.periods;
  alsa.snd_pcm_hw_params_set_buffer_size_near(device.pcm, hardware, &bufferFrames);
  if ((error = alsa.snd_pcm_hw_params(device.pcm, hardware)) < 0) return error;
  alsa.snd_pcm_hw_params_get_period_size(hardware, &period, nullptr);
  alsa.snd_pcm_hw_params_get_buffer_size(hardware, &bufferFrames);
  alsa.snd_pcm_hw_params_get_rate(hardware, &rate, nullptr);

  snd_pcm_sw_params_t* software = nullptr;
  if ((error = alsa.snd_pcm_sw_params_malloc(&software)) < 0) return error;
  const std::unique_ptr<snd_pcm_sw_params_t, decltype(alsa.snd_pcm_sw_params_free)> softwareHeld(
      software, alsa.snd_pcm_sw_params_free);
  alsa.snd_pcm_sw_params_current(device.pcm, software);
  alsa.snd_pcm_sw_params_set_avail_min(device.pcm, software, period);
  // Written ahead, a tone may be shorter than a period: the device starts on the first write.
  alsa.snd_pcm_sw_params_set_start_threshold(device.pcm, software, mode == LatencyMode::Keying ? period : 1);
  // What a device plays once it has run out is silence, not what its buffer held before.
  snd_pcm_uframes_t boundary = 0;
  if (alsa.snd_pcm_sw_params_get_boundary(software, &boundary) == 0) {
    alsa.snd_pcm_sw_params_set_silence_threshold(device.pcm, software, 0);
    alsa.snd_pcm_sw_params_set_silence_size(device.pcm, software, boundary);
  }
  if ((error = alsa.snd_pcm_sw_params(device.pcm, software)) < 0) return error;
  alsa.snd_pcm_drop(device.pcm);  // nothing plays until the first tone

  device.mode = mode;
  device.sampleRateHz = static_cast<int>(rate);
  device.periodFrames = static_cast<std::int64_t>(period);
  device.bufferFrames = static_cast<std::int64_t>(bufferFrames);
  return 0;
}

AlsaAudioOutput::Device AlsaAudioOutput::openDevice(const std::string& pcmName) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::string name = choosePcm(pcmName);
  Device device;
  int error = alsa.snd_pcm_open(&device.pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (error < 0) throw AudioUnavailable(alsaProblem("the sound device \"" + name + "\" did not open", error));
  if ((error = configure(device, LatencyMode::WriteAhead, WRITE_AHEAD_SHAPE)) < 0) {
    alsa.snd_pcm_close(device.pcm);
    throw AudioUnavailable(alsaProblem("the sound device \"" + name + "\" refused mono playback", error));
  }
  device.name = name;
  device.description = "ALSA PCM " + name;
  return device;
}

// Sets the device up for another latency mode on a handle of its own: PipeWire's plugin,
// set up a second time on the same handle, takes the new settings but never plays them.
// For keying it tries the deep buffer written over first, and keeps it where the device
// holds what is written. Answers the ALSA error, 0 when it took the settings; after an
// error the device is closed.
int AlsaAudioOutput::reopen(Device& device, LatencyMode mode) {
  const AlsaLibrary& alsa = alsaLibrary();
  const auto openAs = [&](BufferShape shape) {
    alsa.snd_pcm_close(device.pcm);
    device.pcm = nullptr;
    int error = alsa.snd_pcm_open(&device.pcm, device.name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
    if (error < 0) {
      device.pcm = nullptr;
      return error;
    }
    if ((error = configure(device, mode, shape)) < 0) {
      alsa.snd_pcm_close(device.pcm);
      device.pcm = nullptr;
    }
    return error;
  };
  device.writtenOver = false;
  if (mode != LatencyMode::Keying) return openAs(WRITE_AHEAD_SHAPE);
  if (openAs(WRITTEN_OVER_KEYING_SHAPE) == 0 && keepsWhatIsWritten(device)) {
    device.writtenOver = true;
    return 0;
  }
  return openAs(KEYING_SHAPE);
}

// Whether the device keeps what is written until it plays it, so that the silence queued
// ahead can be taken back and written over: PipeWire's plugin and a sound card's buffer
// do; ALSA's pulse plugin hands every sample on to its server once the stream plays (and
// before, while its server waits for a full buffer, still reports it as its own), and
// ALSA's null and file PCMs take them at once. Tried with a buffer of silence, then dropped.
bool AlsaAudioOutput::keepsWhatIsWritten(Device& device) {
  const AlsaLibrary& alsa = alsaLibrary();
  if (alsa.snd_pcm_prepare(device.pcm) < 0) return false;
  // All bits zero is silence in either sample format.
  const std::vector<float> silence(static_cast<std::size_t>(device.bufferFrames), 0.0f);
  const snd_pcm_sframes_t written =
      alsa.snd_pcm_writei(device.pcm, silence.data(), static_cast<snd_pcm_uframes_t>(device.bufferFrames));
  // What the device reports as free, then what it holds that can be taken back.
  const snd_pcm_sframes_t available = alsa.snd_pcm_avail(device.pcm);
  const snd_pcm_sframes_t rewindable = alsa.snd_pcm_rewindable(device.pcm);
  alsa.snd_pcm_drop(device.pcm);
  const std::int64_t half = device.bufferFrames / 2;
  return written == device.bufferFrames && rewindable >= half && available >= 0 && available <= half;
}

AlsaAudioOutput::AlsaAudioOutput(Clock& clock, const std::string& pcmName, int volumePercent)
    : clock_(clock),
      device_(openDevice(pcmName)),
      renderer_(device_.sampleRateHz, volumePercent),
      timeline_(device_.sampleRateHz) {
  periodFrames_.store(device_.periodFrames);
  keyingLeadFrames_.store(static_cast<std::int64_t>(KEYING_SHAPE.periodFrames * KEYING_SHAPE.periods));
  timeline_.anchor(0, clock_.now());
  writer_ = std::thread([this] { writeLoop(); });
}

AlsaAudioOutput::~AlsaAudioOutput() {
  const AlsaLibrary& alsa = alsaLibrary();
  {
    const std::lock_guard lock(mutex_);
    quit_ = true;
  }
  woken_.notify_one();
  writer_.join();
  if (device_.pcm == nullptr) return;  // it failed to open again
  alsa.snd_pcm_drop(device_.pcm);
  alsa.snd_pcm_close(device_.pcm);
}

Nanos AlsaAudioOutput::timelineNow() { return timeline_.timelineAt(clock_.now()); }

std::int64_t AlsaAudioOutput::framesIn(Nanos span) const {
  return static_cast<std::int64_t>(static_cast<WideInt>(span) * device_.sampleRateHz / 1'000'000'000);
}

Nanos AlsaAudioOutput::timeOf(std::int64_t frames) const {
  return static_cast<Nanos>(static_cast<WideInt>(frames) * 1'000'000'000 / device_.sampleRateHz);
}

// The first sample a tone handed over now can still be written at, before the device has
// taken it up: past what the device's own buffering behind our writes holds (a sound
// server's plugin keeps a period or more of it) and a period of the hardware's.
std::int64_t AlsaAudioOutput::firstWritableSample(Nanos now) const {
  const std::int64_t ahead =
      downstreamFrames_.load(std::memory_order_acquire) + periodFrames_.load() + framesIn(WRITER_WAKE_TIME);
  return timeline_.sampleHeardAt(now) + ahead;
}

// While keying, a tone starts one lead from what is heard: beyond what the device has
// taken (on silence written over) or what the writer keeps written (until the writer has
// measured it, a guess of the whole buffer), then the margin; on a dropped device, past
// what the restart takes. On a device that hands every sample on, past what the writer
// keeps written, running or dropped: the writer prepares a dropped device well within
// that lead and writes the silence up to the press, so the first press after a pause is
// heard as soon after its key as the rest, and keeps its length as they do.
std::int64_t AlsaAudioOutput::keyingStartSample(Nanos now) const {
  const bool running = running_.load(std::memory_order_acquire);
  if (handsOn_.load(std::memory_order_acquire)) {
    const std::int64_t first = timeline_.sampleHeardAt(now) + handedOnLead();
    return running ? std::max(first, writingEnd_.load(std::memory_order_acquire)) : first;
  }
  const bool writtenOver = writtenOver_.load(std::memory_order_acquire);
  // A dropped device that keeps what is written starts on the press itself (startDevice),
  // with no silence before it: it takes its first samples at its server's next cycle and
  // loses none of them, so a press placed further ahead would only wait longer.
  if (!running && writtenOver) return timeline_.sampleHeardAt(now);
  const std::int64_t margin = keyingMargin();
  std::int64_t first =
      timeline_.sampleHeardAt(now) + keyingLeadFrames_.load(std::memory_order_acquire) + margin;
  if (!running) return std::max(first, firstWritableSample(now + RESTART_TIME) + renderer_.edgeSamples());
  if (writtenOver) return first;
  return std::max(first, renderedEnd_.load(std::memory_order_acquire) + margin);
}

// Handing every sample on, a press is placed as far ahead of what is heard as the writer
// keeps written at most: every press then as far from its key, and every release's fall,
// which follows what is written, as far from its release. Half an edge more keeps that fall,
// with a fast tick's rounding on top, well inside the hold's margin (placed right at the
// written end, a tone now and then read 5.2 ms longer than its hold).
std::int64_t AlsaAudioOutput::handedOnLead() const {
  return (HELD_AHEAD_PERIODS + 1) * periodFrames_.load(std::memory_order_acquire) +
         renderer_.edgeSamples() / 2;
}

// What a tone's start keeps clear beyond the lead: the period the writer may be in the
// middle of, and the edge its cut will need. On silence written over, the writer's wake
// instead: a press leaves the room for its fall to its release (earliestCutTick), whose
// fall then follows it as a keyed oscillator's does, and every press comes that much sooner.
std::int64_t AlsaAudioOutput::keyingMargin() const {
  // Before the device has been set up for keying, the period it will have.
  const std::int64_t period = keying_.load(std::memory_order_acquire)
                                  ? periodFrames_.load(std::memory_order_acquire)
                                  : static_cast<std::int64_t>(KEYING_SHAPE.periodFrames);
  if (writtenOver_.load(std::memory_order_acquire) && running_.load(std::memory_order_acquire))
    return period + framesIn(WRITER_WAKE_TIME);
  return period + renderer_.edgeSamples();
}

// While keying, the steady part of a tone's start: the lead and margin, without what the
// writer has rendered so far.
Nanos AlsaAudioOutput::renderLead() {
  if (failed_.load(std::memory_order_acquire) || !wantedKeying_.load(std::memory_order_acquire)) return 0;
  if (handsOn_.load(std::memory_order_acquire)) return timeOf(handedOnLead());
  // None on a dropped device that keeps what is written, where a press is placed where
  // the sound is (keyingStartSample): a press placed past that would start later than its
  // cut, counted from the place, foresees, and sound shorter than its hold.
  if (writtenOver_.load(std::memory_order_acquire) && !running_.load(std::memory_order_acquire)) return 0;
  const std::int64_t frames = keyingLeadFrames_.load(std::memory_order_acquire) + keyingMargin();
  return static_cast<Nanos>(static_cast<WideInt>(frames) * 1'000'000'000 / device_.sampleRateHz);
}

FastTicks AlsaAudioOutput::earliestStartTick() {
  const Nanos now = clock_.now();
  if (failed_.load(std::memory_order_acquire)) return wallClockEarliestTick(timelineNow());
  if (wantedKeying_.load(std::memory_order_acquire)) {
    const std::int64_t first = keyingStartSample(now);
    keyedStart_ = {first, now};
    return firstFastTickFrom(first, device_.sampleRateHz);
  }
  if (!running_.load(std::memory_order_acquire))
    return firstFastTickFrom(firstWritableSample(now + RESTART_TIME), device_.sampleRateHz);
  // Written ahead, nothing lies beyond the known tones: the next one joins them back to
  // back unless the device is about to play out what it has.
  return firstFastTickFrom(std::max(renderedEnd_.load(std::memory_order_acquire), firstWritableSample(now)),
                           device_.sampleRateHz);
}

// A cut of what is written ahead takes the device's samples back (or drops them), so it
// lands where a tone could start, with room for its fall.
FastTicks AlsaAudioOutput::earliestCutTick() {
  const Nanos now = clock_.now();
  if (failed_.load(std::memory_order_acquire)) return earliestStartTick();
  if (wantedKeying_.load(std::memory_order_acquire)) {
    // The tone lasts as long as the key was held, its fall included: counted from where
    // its start was placed, not from what is heard now, which moves when a
    // device that had to be started anew takes longer to sound than foreseen. Never where
    // the writer has written or may be writing, nor where the device has taken what was
    // written over.
    std::int64_t cut = keyedStart_.sample + framesIn(now - keyedStart_.at);
    if (writtenOver_.load(std::memory_order_acquire) && running_.load(std::memory_order_acquire))
      cut = std::max(cut, keyingStartSample(now) + renderer_.edgeSamples());
    else if (running_.load(std::memory_order_acquire))
      cut = std::max(cut, writingEnd_.load(std::memory_order_acquire) + renderer_.edgeSamples());
    return firstFastTickFrom(cut, device_.sampleRateHz);
  }
  return firstFastTickFrom(firstWritableSample(now) + renderer_.edgeSamples(), device_.sampleRateHz);
}

void AlsaAudioOutput::play(const ScheduledTone& tone) { hand({Command::Kind::Play, tone, 0, {}}); }

void AlsaAudioOutput::cutFrom(FastTicks tick) { hand({Command::Kind::Cut, {}, tick, {}}); }

void AlsaAudioOutput::setLatencyMode(LatencyMode mode) {
  wantedKeying_.store(mode == LatencyMode::Keying, std::memory_order_release);
  hand({Command::Kind::Mode, {}, 0, mode});
}

// A full ring means the writer no longer runs; the tone is then lost, as the sound is.
void AlsaAudioOutput::hand(const Command& command) {
  if (!commands_.push(command)) return;
  {
    const std::lock_guard lock(mutex_);
    commandWaiting_ = true;
  }
  woken_.notify_one();
}

std::string AlsaAudioOutput::stoppedReason() {
  return failed_.load(std::memory_order_acquire) ? failure_ : std::string();
}

void AlsaAudioOutput::fail(const std::string& reason) {
  failure_ = reason;
  failed_.store(true, std::memory_order_release);
  running_.store(false, std::memory_order_release);
}

// The writer's: moves the handed-over commands into the renderer. Answers whether any came.
// A cut of samples already written ahead takes them back from the device.
bool AlsaAudioOutput::takeCommands() {
  bool any = false;
  Command command;
  while (commands_.pop(command)) {
    any = true;
    switch (command.kind) {
      case Command::Kind::Play:
        renderer_.play(command.tone);
        knownEnd_ = std::max(knownEnd_, renderer_.sampleOf(command.tone.endTick()));
        changedFrom_ = std::min(changedFrom_, renderer_.sampleOf(command.tone.startTick));
        break;
      case Command::Kind::Cut:
        renderer_.cutFrom(command.cutTick);
        knownEnd_ = std::min(knownEnd_, renderer_.sampleOf(command.cutTick));
        {
          // The fall lies in the edge before the cut.
          const std::int64_t fallStart = renderer_.sampleOf(command.cutTick) - renderer_.edgeSamples();
          changedFrom_ = std::min(changedFrom_, fallStart);
          takeBackFrom(fallStart);
        }
        break;
      case Command::Kind::Mode:
        wantedMode_ = command.mode;
        break;
    }
  }
  return any;
}

// The writer's, written ahead: where the device already holds samples from this one on,
// they are taken back so that the cut is written in their place; a device that cannot take
// them all back is dropped, which silences it at once.
void AlsaAudioOutput::takeBackFrom(std::int64_t sample) {
  const std::int64_t rendered = renderedEnd_.load(std::memory_order_relaxed);
  if (!running_.load(std::memory_order_relaxed) || keying_.load(std::memory_order_relaxed) ||
      sample >= rendered)
    return;
  const AlsaLibrary& alsa = alsaLibrary();
  const auto wanted = static_cast<snd_pcm_uframes_t>(rendered - sample);
  const snd_pcm_sframes_t rewound = alsa.snd_pcm_rewind(device_.pcm, wanted);
  if (rewound >= static_cast<snd_pcm_sframes_t>(wanted)) {
    renderedEnd_.store(sample, std::memory_order_release);
    return;
  }
  alsa.snd_pcm_drop(device_.pcm);
  // Nothing from now on was played: the renderer forgets it, and the next tone starts the
  // device again.
  const std::int64_t heard = timeline_.sampleHeardAt(clock_.now());
  renderer_.cutFrom(firstFastTickFrom(heard, device_.sampleRateHz));
  knownEnd_ = std::min(knownEnd_, heard);
  renderedEnd_.store(heard, std::memory_order_release);
  running_.store(false, std::memory_order_release);
}

// The writer's, while the device is dropped: opens it afresh for the latency mode last
// asked for, and publishes how it keys. Done as soon as the mode is asked for, so that the
// first press already finds the device set up and is placed as the rest are. Answers
// false when the device refused.
bool AlsaAudioOutput::setUpForWantedMode() {
  if (wantedMode_ == device_.mode) return true;
  const int error = reopen(device_, wantedMode_);
  if (error < 0) {
    fail(alsaProblem("the sound device refused its settings", error));
    return false;
  }
  periodFrames_.store(device_.periodFrames, std::memory_order_release);
  const bool keying = device_.mode == LatencyMode::Keying;
  keying_.store(keying, std::memory_order_release);
  writtenOver_.store(keying && device_.writtenOver, std::memory_order_release);
  handsOn_.store(keying && !device_.writtenOver, std::memory_order_release);
  return true;
}

// The writer's: prepares the dropped device, in the latency mode last asked for.
bool AlsaAudioOutput::startDevice() {
  const AlsaLibrary& alsa = alsaLibrary();
  if (!setUpForWantedMode()) return false;
  const int error = alsa.snd_pcm_prepare(device_.pcm);
  if (error < 0) {
    fail(alsaProblem("the sound device stopped", error));
    return false;
  }
  // The first sample written is heard about now. Keying, a press that the restart has
  // already passed (placed at once on a device that keeps what is written, or later than
  // its lead foresaw on one that hands every sample on) starts the device on the press
  // itself: its tone keeps its whole length.
  const Nanos now = clock_.now();
  std::int64_t first = std::max(renderedEnd_.load(std::memory_order_relaxed), timeline_.sampleHeardAt(now));
  if (const auto sound = renderer_.soundFrom(renderedEnd_.load(std::memory_order_relaxed));
      keying_.load(std::memory_order_relaxed) && sound && *sound < first)
    first = *sound;
  timeline_.anchor(first, now);
  renderedEnd_.store(first, std::memory_order_release);
  running_.store(true, std::memory_order_release);
  return true;
}

void AlsaAudioOutput::writeLoop() {
  const AlsaLibrary& alsa = alsaLibrary();
  Buffers buffers;
  for (;;) {
    // Asleep while the device is dropped and nothing is left to be heard.
    if (failed_.load(std::memory_order_relaxed) || knownEnd_ <= timeline_.sampleHeardAt(clock_.now())) {
      {
        std::unique_lock lock(mutex_);
        woken_.wait(lock, [this] { return quit_ || commandWaiting_; });
        if (quit_) return;
        commandWaiting_ = false;
      }
      takeCommands();
      if (!failed_.load(std::memory_order_relaxed)) setUpForWantedMode();
      continue;
    }
    if (!startDevice()) continue;
    const auto period = static_cast<std::size_t>(device_.periodFrames);
    buffers.samples.resize(std::max(buffers.samples.size(), period));
    buffers.converted.resize(buffers.samples.size());
    bool quit = false;
    if (device_.mode != LatencyMode::Keying)
      quit = writeAheadLoop(buffers);
    else
      quit = device_.writtenOver ? writtenOverKeyingLoop(buffers) : keyingLoop(buffers);
    // Handed on, the silence queued behind the last tone is dropped unheard: the next
    // press may start where the sound is now.
    if (handsOn_.load(std::memory_order_relaxed)) {
      const std::int64_t heard = timeline_.sampleHeardAt(clock_.now());
      if (heard < renderedEnd_.load(std::memory_order_relaxed))
        renderedEnd_.store(heard, std::memory_order_release);
    }
    running_.store(false, std::memory_order_release);
    alsa.snd_pcm_drop(device_.pcm);
    if (quit) return;
  }
}

// The writer's, while the hand key plays on a device that hands every sample on: a
// period at a time, each written once what the device holds ahead of the sound has fallen
// to three periods, its buffer (the device sends the server all it is given, and a press
// or a release's fall comes behind it; with two, a writer woken a few milliseconds late on
// a busy machine let the sound run dry in the middle of a press), until nextKeyingStep
// drops the device. Paced so by the timeline, the writer also keeps to the clock on a PCM
// that takes samples as fast as they come (ALSA's null device and the plugins on it).
// A sound server's plugin counts its server's own latency in the delay the timeline
// follows, so the timeline calls for the next period before the device has room for it:
// the writer sleeps on the device until it has, and writes in that wake, rather than
// waking on the clock only to wait again inside the write. Answers true on quit.
bool AlsaAudioOutput::keyingLoop(Buffers& buffers) {
  const AlsaLibrary& alsa = alsaLibrary();
  for (;;) {
    if (const KeyingStep step = nextKeyingStep(); step != KeyingStep::Write) return step == KeyingStep::Quit;
    // An error (an underrun) is mended by the write.
    const snd_pcm_sframes_t available = alsa.snd_pcm_avail(device_.pcm);
    if (available >= 0 && available < device_.periodFrames) {
      alsa.snd_pcm_wait(device_.pcm, DEVICE_WAIT_MS);
      continue;
    }
    // A command needs no write of its own: a press or a cut lands beyond what is written.
    const std::int64_t rendered = renderedEnd_.load(std::memory_order_relaxed);
    const bool due =
        rendered - timeline_.sampleHeardAt(clock_.now()) <= HELD_AHEAD_PERIODS * device_.periodFrames;
    // Published before the commands are taken: a cut placed after this leaves the period
    // about to be written alone; one taken now is written in it.
    if (due) writingEnd_.store(rendered + device_.periodFrames, std::memory_order_release);
    takeCommands();
    if (due) {
      if (!writePeriod(buffers)) return false;
      continue;
    }
    const Nanos wakeAt = timeline_.timeHeard(rendered - HELD_AHEAD_PERIODS * device_.periodFrames);
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::nanoseconds(std::max<Nanos>(wakeAt - clock_.now(), 0)),
                    [this] { return quit_ || commandWaiting_; });
  }
}

// The writer's, keying, before each write: whether to quit, to drop the device (once the
// last tone has been heard, after a second of silence, or at once when another latency
// mode is wanted), or to write on.
AlsaAudioOutput::KeyingStep AlsaAudioOutput::nextKeyingStep() {
  const std::lock_guard lock(mutex_);
  if (quit_) return KeyingStep::Quit;
  const std::int64_t heard = timeline_.sampleHeardAt(clock_.now());
  const bool silent = renderer_.empty() && heard >= knownEnd_;
  // A tone handed over from here on finds the device dropped and waits for the prepare.
  if (silent && !commandWaiting_ &&
      (wantedMode_ != device_.mode || heard >= knownEnd_ + framesIn(IDLE_TIME_BEFORE_DROP)))
    return KeyingStep::Drop;
  commandWaiting_ = false;
  return KeyingStep::Write;
}

// The writer's, while the hand key plays on a device that keeps what is written until it
// plays it: silence queued deep ahead, topped up a few times a tenth of a second, and
// taken back where a press or a release is written over it, until nextKeyingStep drops
// the device. Answers true on quit.
bool AlsaAudioOutput::writtenOverKeyingLoop(Buffers& buffers) {
  for (;;) {
    if (const KeyingStep step = nextKeyingStep(); step != KeyingStep::Write) return step == KeyingStep::Quit;
    changedFrom_ = std::numeric_limits<std::int64_t>::max();
    if (takeCommands()) writeOverFrom(changedFrom_);
    if (!topUp(buffers)) return false;
    // Asleep until a command comes or half of what is queued has been taken.
    const Nanos wakeAt =
        timeline_.timeHeard(renderedEnd_.load(std::memory_order_relaxed) - device_.bufferFrames / 2);
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::nanoseconds(std::max<Nanos>(wakeAt - clock_.now(), 0)),
                    [this] { return quit_ || commandWaiting_; });
  }
}

// The writer's, keying on silence written over: takes back what the device holds from the
// sample on, as far as it has not yet taken it and a period short of that, where the
// device may take it while the new samples are written.
void AlsaAudioOutput::writeOverFrom(std::int64_t sample) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::int64_t rendered = renderedEnd_.load(std::memory_order_relaxed);
  // What the device can take back counts from its position as last asked: PipeWire's
  // plugin reports it as of the last top-up, up to half a buffer stale, which would let
  // the rewind reach samples it has already taken. Asking what is free brings it up to date.
  alsa.snd_pcm_avail(device_.pcm);
  const snd_pcm_sframes_t rewindable = alsa.snd_pcm_rewindable(device_.pcm);
  if (rewindable <= 0) return;
  const std::int64_t from = std::max(sample, rendered - rewindable + device_.periodFrames);
  if (from >= rendered) return;
  const snd_pcm_sframes_t rewound =
      alsa.snd_pcm_rewind(device_.pcm, static_cast<snd_pcm_uframes_t>(rendered - from));
  if (rewound > 0) renderedEnd_.store(rendered - rewound, std::memory_order_release);
}

// The writer's, keying on silence written over: fills what the device has room for and
// notes how far ahead of what is heard the device has taken its samples. Answers false
// when the device has failed for good.
bool AlsaAudioOutput::topUp(Buffers& buffers) {
  const AlsaLibrary& alsa = alsaLibrary();
  snd_pcm_sframes_t available = alsa.snd_pcm_avail(device_.pcm);
  if (available < 0) {
    const int error = alsa.snd_pcm_recover(device_.pcm, static_cast<int>(available), 1);
    if (error < 0) {
      fail(alsaProblem("the sound device stopped", error));
      return false;
    }
    available = alsa.snd_pcm_avail(device_.pcm);
  }
  for (; available >= device_.periodFrames; available -= device_.periodFrames) {
    if (!writeFrames(renderedEnd_.load(std::memory_order_relaxed), device_.periodFrames, buffers))
      return false;
  }
  const std::int64_t rendered = renderedEnd_.load(std::memory_order_relaxed);
  snd_pcm_sframes_t delay = 0;
  const Nanos now = clock_.now();
  if (alsa.snd_pcm_delay(device_.pcm, &delay) == 0 && delay > 0)
    timeline_.anchor(rendered, now + timeOf(delay));
  const snd_pcm_sframes_t rewindable = alsa.snd_pcm_rewindable(device_.pcm);
  const std::int64_t taken = rendered - std::max<snd_pcm_sframes_t>(rewindable, 0);
  keyingLeadFrames_.store(std::max<std::int64_t>(taken - timeline_.sampleHeardAt(now), 0),
                          std::memory_order_release);
  renderer_.forgetBefore(taken);
  return true;
}

// The writer's, for practice runs: every known tone written at once, a long one topped up
// as it plays, until the device has played out the last of them. Answers true on quit.
bool AlsaAudioOutput::writeAheadLoop(Buffers& buffers) {
  const std::int64_t horizon = device_.bufferFrames - 2 * device_.periodFrames;
  for (;;) {
    const Nanos now = clock_.now();
    const std::int64_t heard = timeline_.sampleHeardAt(now);
    const std::int64_t rendered = renderedEnd_.load(std::memory_order_relaxed);
    const std::int64_t upTo = std::min(knownEnd_, heard + horizon);
    // The known tones are written whole when they fit the horizon; a longer one is topped
    // up once half the horizon has played.
    const bool due = upTo == knownEnd_ || rendered <= heard + horizon / 2;
    if (rendered < upTo && due && running_.load(std::memory_order_relaxed)) {
      if (!writeAhead(upTo, buffers)) return false;
      continue;
    }
    // Played out, or dropped by a cut: the next tone starts the device again.
    if (heard >= rendered || !running_.load(std::memory_order_relaxed)) {
      return false;
    }
    // Asleep until a command comes, the device is about to run dry, or a long tone needs
    // more: whichever is first.
    Nanos wakeAt = timeline_.timeHeard(rendered);
    if (knownEnd_ > rendered) wakeAt = std::min(wakeAt, timeline_.timeHeard(rendered - horizon / 2));
    std::unique_lock lock(mutex_);
    woken_.wait_for(lock, std::chrono::nanoseconds(std::max<Nanos>(wakeAt - clock_.now(), 0)),
                    [this] { return quit_ || commandWaiting_; });
    if (quit_) return true;
    commandWaiting_ = false;
    lock.unlock();
    takeCommands();
  }
}

// The writer's: renders the samples up to upTo and writes them. Answers false when the
// device has failed for good.
bool AlsaAudioOutput::writeAhead(std::int64_t upTo, Buffers& buffers) {
  while (renderedEnd_.load(std::memory_order_relaxed) < upTo) {
    const std::int64_t first = renderedEnd_.load(std::memory_order_relaxed);
    const std::int64_t count = std::min<std::int64_t>(upTo - first, device_.periodFrames);
    if (!writeFrames(first, count, buffers)) return false;
  }
  // Where the device reports what it holds, that places the timeline; a device that takes
  // samples at once (ALSA's null and file PCMs) reports nothing, and the clock goes on.
  const AlsaLibrary& alsa = alsaLibrary();
  snd_pcm_sframes_t available = 0;
  snd_pcm_sframes_t delay = 0;
  if (alsa.snd_pcm_avail_delay(device_.pcm, &available, &delay) == 0 && delay > 0) {
    // The delay a plugin reports jitters by its server's periods; followed write by write,
    // the timeline would stand still after each jump back while the sound plays on, and
    // the next tone would come late. The clock keeps the time; only a drift is mended.
    const Nanos now = clock_.now();
    const std::int64_t heard = renderedEnd_.load(std::memory_order_relaxed) - delay;
    if (std::abs(heard - timeline_.sampleHeardAt(now)) > framesIn(ANCHOR_TOLERANCE))
      timeline_.anchor(heard, now);
    const std::int64_t held = device_.bufferFrames - available;
    downstreamFrames_.store(std::max<std::int64_t>(delay - held, 0), std::memory_order_release);
  }
  renderer_.forgetBefore(timeline_.sampleHeardAt(clock_.now()));
  return true;
}

// Renders and writes one period while keying; answers false when the device has failed
// for good.
bool AlsaAudioOutput::writePeriod(Buffers& buffers) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::int64_t first = renderedEnd_.load(std::memory_order_relaxed);
  snd_pcm_sframes_t delay = 0;
  if (alsa.snd_pcm_delay(device_.pcm, &delay) == 0 && delay > 0)
    timeline_.anchor(first, clock_.now() + timeOf(delay));
  if (!writeFrames(first, device_.periodFrames, buffers)) return false;
  renderer_.forgetBefore(first + device_.periodFrames);
  keyingLeadFrames_.store(first + device_.periodFrames - timeline_.sampleHeardAt(clock_.now()),
                          std::memory_order_release);
  return true;
}

// Renders count samples from first and writes them; answers false when the device has
// failed for good.
bool AlsaAudioOutput::writeFrames(std::int64_t first, std::int64_t count, Buffers& buffers) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::span<float> samples(buffers.samples.data(), static_cast<std::size_t>(count));
  renderer_.render(first, samples);
  const void* data = samples.data();
  if (!device_.floatSamples) {
    toSixteenBitSamples(samples, buffers.converted.data());
    data = buffers.converted.data();
  }
  auto frames = static_cast<snd_pcm_uframes_t>(count);
  while (frames > 0) {
    const snd_pcm_sframes_t written = alsa.snd_pcm_writei(device_.pcm, data, frames);
    if (written >= 0) {
      frames -= static_cast<snd_pcm_uframes_t>(written);
      data = static_cast<const char*>(data) +
             written * (device_.floatSamples ? sizeof(float) : sizeof(std::int16_t));
      continue;
    }
    // An underrun or a suspend is mended; anything else (the device gone) ends the sound.
    const int error = alsa.snd_pcm_recover(device_.pcm, static_cast<int>(written), 1);
    if (error < 0) {
      fail(alsaProblem("the sound device stopped", error));
      return false;
    }
  }
  renderedEnd_.store(first + count, std::memory_order_release);
  return true;
}

}  // namespace tonwick
