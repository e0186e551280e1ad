// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_audio_output.h"

#include <algorithm>
#include <chrono>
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
constexpr snd_pcm_uframes_t PERIOD_FRAMES = 256;
constexpr unsigned PERIODS_PER_BUFFER = 3;
// Silence played after the last tone before the device is dropped: a request that comes
// a little late still joins the tones back to back, and the buffer holds only silence
// when it is dropped.
constexpr std::int64_t IDLE_PERIODS_BEFORE_DROP = 2 * PERIODS_PER_BUFFER;
// A dropped device is prepared and started within this after the request reaches it.
constexpr Nanos RESTART_TIME = 2'000'000;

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

AlsaAudioOutput::Device AlsaAudioOutput::openDevice(const std::string& pcmName) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::string name = choosePcm(pcmName);
  Device device;
  int error = alsa.snd_pcm_open(&device.pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0);
  if (error < 0) throw AudioUnavailable(alsaProblem("the sound device \"" + name + "\" did not open", error));
  const auto refuse = [&](const std::string& what, int code) {
    alsa.snd_pcm_close(device.pcm);
    throw AudioUnavailable(alsaProblem("the sound device \"" + name + "\" " + what, code));
  };
  snd_pcm_hw_params_t* hardware = nullptr;
  if ((error = alsa.snd_pcm_hw_params_malloc(&hardware)) < 0) refuse("could not be set up", error);
  const std::unique_ptr<snd_pcm_hw_params_t, decltype(alsa.snd_pcm_hw_params_free)> hardwareHeld(
      hardware, alsa.snd_pcm_hw_params_free);
  alsa.snd_pcm_hw_params_any(device.pcm, hardware);
  if ((error = alsa.snd_pcm_hw_params_set_access(device.pcm, hardware, SND_PCM_ACCESS_RW_INTERLEAVED)) < 0)
    refuse("takes no interleaved samples", error);
  device.floatSamples = alsa.snd_pcm_hw_params_set_format(device.pcm, hardware, SND_PCM_FORMAT_FLOAT_LE) == 0;
  if (!device.floatSamples &&
      (error = alsa.snd_pcm_hw_params_set_format(device.pcm, hardware, SND_PCM_FORMAT_S16_LE)) < 0)
    refuse("takes neither float nor 16-bit samples", error);
  if ((error = alsa.snd_pcm_hw_params_set_channels(device.pcm, hardware, 1)) < 0)
    refuse("cannot play mono", error);
  unsigned rate = PREFERRED_RATE_HZ;
  alsa.snd_pcm_hw_params_set_rate_near(device.pcm, hardware, &rate, nullptr);
  snd_pcm_uframes_t period = PERIOD_FRAMES;
  alsa.snd_pcm_hw_params_set_period_size_near(device.pcm, hardware, &period, nullptr);
  snd_pcm_uframes_t bufferFrames = period * PERIODS_PER_BUFFER;
  alsa.snd_pcm_hw_params_set_buffer_size_near(device.pcm, hardware, &bufferFrames);
  if ((error = alsa.snd_pcm_hw_params(device.pcm, hardware)) < 0) refuse("refused its settings", error);
  alsa.snd_pcm_hw_params_get_period_size(hardware, &period, nullptr);
  alsa.snd_pcm_hw_params_get_rate(hardware, &rate, nullptr);

  snd_pcm_sw_params_t* software = nullptr;
  if ((error = alsa.snd_pcm_sw_params_malloc(&software)) < 0) refuse("could not be set up", error);
  const std::unique_ptr<snd_pcm_sw_params_t, decltype(alsa.snd_pcm_sw_params_free)> softwareHeld(
      software, alsa.snd_pcm_sw_params_free);
  alsa.snd_pcm_sw_params_current(device.pcm, software);
  alsa.snd_pcm_sw_params_set_avail_min(device.pcm, software, period);
  alsa.snd_pcm_sw_params_set_start_threshold(device.pcm, software, period);
  if ((error = alsa.snd_pcm_sw_params(device.pcm, software)) < 0) refuse("refused its settings", error);
  alsa.snd_pcm_drop(device.pcm);  // nothing plays until the first tone

  device.description = "ALSA PCM " + name;
  device.sampleRateHz = static_cast<int>(rate);
  device.periodFrames = static_cast<std::int64_t>(period);
  return device;
}

AlsaAudioOutput::AlsaAudioOutput(Clock& clock, const std::string& pcmName, int volumePercent)
    : clock_(clock),
      device_(openDevice(pcmName)),
      renderer_(device_.sampleRateHz, volumePercent),
      timeline_(device_.sampleRateHz) {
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
  alsa.snd_pcm_drop(device_.pcm);
  alsa.snd_pcm_close(device_.pcm);
}

Nanos AlsaAudioOutput::timelineNow() { return timeline_.timelineAt(clock_.now()); }

FastTicks AlsaAudioOutput::earliestStartTick() {
  if (failed_.load(std::memory_order_acquire)) return wallClockEarliestTick(timelineNow());
  // The writer may be rendering a period that has already taken its commands, so a tone
  // handed over now lands a period later at the soonest; the edge leaves a cut room to fall.
  const std::int64_t margin = device_.periodFrames + renderer_.edgeSamples();
  if (running_.load(std::memory_order_acquire))
    return firstFastTickFrom(renderedEnd_.load(std::memory_order_acquire) + margin, device_.sampleRateHz);
  return firstFastTickFrom(timeline_.sampleHeardAt(clock_.now() + RESTART_TIME) + margin,
                           device_.sampleRateHz);
}

void AlsaAudioOutput::play(const ScheduledTone& tone) { hand({Command::Kind::Play, tone, 0}); }

void AlsaAudioOutput::cutFrom(FastTicks tick) { hand({Command::Kind::Cut, {}, tick}); }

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
bool AlsaAudioOutput::takeCommands() {
  bool any = false;
  Command command;
  while (commands_.pop(command)) {
    any = true;
    if (command.kind == Command::Kind::Play) {
      renderer_.play(command.tone);
      knownEnd_ = std::max(knownEnd_, renderer_.sampleOf(command.tone.endTick()));
    } else {
      renderer_.cutFrom(command.cutTick);
      knownEnd_ = std::min(knownEnd_, renderer_.sampleOf(command.cutTick));
    }
  }
  return any;
}

void AlsaAudioOutput::writeLoop() {
  const AlsaLibrary& alsa = alsaLibrary();
  std::vector<float> samples(static_cast<std::size_t>(device_.periodFrames));
  std::vector<std::int16_t> converted(samples.size());
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      woken_.wait(lock, [this] { return quit_ || commandWaiting_; });
      if (quit_) return;
      commandWaiting_ = false;
    }
    takeCommands();
    if (failed_.load(std::memory_order_relaxed)) continue;
    // From a dropped device: the first period written is heard about now.
    const int error = alsa.snd_pcm_prepare(device_.pcm);
    if (error < 0) {
      fail(alsaProblem("the sound device stopped", error));
      continue;
    }
    renderedEnd_.store(
        std::max(renderedEnd_.load(std::memory_order_relaxed), timeline_.sampleHeardAt(clock_.now())),
        std::memory_order_release);
    running_.store(true, std::memory_order_release);
    for (std::int64_t idlePeriods = 0;;) {
      {
        const std::lock_guard lock(mutex_);
        if (quit_) return;
        // A tone handed over from here on finds the device dropped and waits for the prepare.
        if (idlePeriods >= IDLE_PERIODS_BEFORE_DROP && !commandWaiting_) {
          running_.store(false, std::memory_order_release);
          break;
        }
        commandWaiting_ = false;
      }
      if (takeCommands()) idlePeriods = 0;
      if (!writePeriod(samples, converted)) break;
      const bool idle = renderer_.empty() && renderedEnd_.load(std::memory_order_relaxed) >= knownEnd_;
      idlePeriods = idle ? idlePeriods + 1 : 0;
    }
    alsa.snd_pcm_drop(device_.pcm);
  }
}

// Renders and writes one period; answers false when the device has failed for good.
bool AlsaAudioOutput::writePeriod(std::vector<float>& samples, std::vector<std::int16_t>& converted) {
  const AlsaLibrary& alsa = alsaLibrary();
  const std::int64_t first = renderedEnd_.load(std::memory_order_relaxed);
  snd_pcm_sframes_t delay = 0;
  if (alsa.snd_pcm_delay(device_.pcm, &delay) < 0 || delay < 0) delay = 0;
  timeline_.anchor(first, clock_.now() + static_cast<Nanos>(static_cast<WideInt>(delay) * 1'000'000'000 /
                                                            device_.sampleRateHz));
  renderer_.render(first, std::span<float>(samples));
  const void* data = samples.data();
  if (!device_.floatSamples) {
    toSixteenBitSamples(samples, converted.data());
    data = converted.data();
  }
  auto frames = static_cast<snd_pcm_uframes_t>(device_.periodFrames);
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
  renderedEnd_.store(first + device_.periodFrames, std::memory_order_release);
  renderer_.forgetBefore(first + device_.periodFrames);
  // A PCM that takes samples as fast as they come (ALSA's null device and the plugins on
  // it) would let the writer race ahead of the clock: it is paced by the clock instead.
  if (alsa.snd_pcm_delay(device_.pcm, &delay) == 0 && delay <= 0)
    std::this_thread::sleep_for(std::chrono::nanoseconds(static_cast<Nanos>(
        static_cast<WideInt>(device_.periodFrames) * 1'000'000'000 / device_.sampleRateHz)));
  return true;
}

}  // namespace tonwick
