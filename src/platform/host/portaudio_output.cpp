#include "platform/host/portaudio_output.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace tonwick {
namespace {

// Small buffers keep the render-ahead short: a tone started from silence and a cut are
// heard at most a buffer and an edge after the request.
constexpr unsigned long FRAMES_PER_BUFFER = 256;
// The rate asked for first; any rate works, this one suits every common device.
constexpr double PREFERRED_SAMPLE_RATE_HZ = 48000.0;

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string paProblem(const char* what, PaError error) {
  return std::string(what) + ": " + Pa_GetErrorText(error);
}

Nanos sampleToNanos(std::int64_t sample, int sampleRateHz) {
  return static_cast<Nanos>(static_cast<WideInt>(sample) * 1'000'000'000 / sampleRateHz);
}

}  // namespace

PortAudioSession::PortAudioSession() {
  const PaError error = Pa_Initialize();
  if (error != paNoError) throw AudioUnavailable(paProblem("the sound system did not start", error));
}

PortAudioSession::~PortAudioSession() { Pa_Terminate(); }

PortAudioOutput::DeviceChoice PortAudioOutput::chooseDevice(const std::string& deviceName) {
  PaDeviceIndex index = paNoDevice;
  if (deviceName.empty()) {
    index = Pa_GetDefaultOutputDevice();
    if (index == paNoDevice) throw AudioUnavailable("no default sound output device");
  } else {
    // The exact name first, else the first output whose name contains it in any case.
    const PaDeviceIndex count = std::max<PaDeviceIndex>(0, Pa_GetDeviceCount());
    const std::string wanted = lowerCase(deviceName);
    for (int pass = 0; pass < 2 && index == paNoDevice; ++pass) {
      for (PaDeviceIndex i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (info == nullptr || info->maxOutputChannels < 1) continue;
        const bool match =
            pass == 0 ? deviceName == info->name : lowerCase(info->name).find(wanted) != std::string::npos;
        if (match) {
          index = i;
          break;
        }
      }
    }
    if (index == paNoDevice) throw AudioUnavailable("no sound output device named \"" + deviceName + "\"");
  }
  const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
  if (info == nullptr || info->maxOutputChannels < 1)
    throw AudioUnavailable("the sound device has no output");

  PaStreamParameters parameters{};
  parameters.device = index;
  parameters.channelCount = 1;
  parameters.sampleFormat = paFloat32;
  parameters.suggestedLatency = info->defaultLowOutputLatency;
  const bool preferredWorks =
      Pa_IsFormatSupported(nullptr, &parameters, PREFERRED_SAMPLE_RATE_HZ) == paFormatIsSupported;
  const double rate = preferredWorks ? PREFERRED_SAMPLE_RATE_HZ : info->defaultSampleRate;
  return {index, info->name, static_cast<int>(rate), info->defaultLowOutputLatency};
}

PortAudioOutput::PortAudioOutput(Clock& clock, const std::string& deviceName, int volumePercent)
    : clock_(clock), device_(chooseDevice(deviceName)), renderer_(device_.sampleRateHz, volumePercent) {
  PaStreamParameters parameters{};
  parameters.device = device_.index;
  parameters.channelCount = 1;
  parameters.sampleFormat = paFloat32;
  // The low default (about 8 ms on ALSA and PulseAudio), not the high one of the default
  // stream: the queueing rule waits on what is heard, so latency is felt as lag.
  parameters.suggestedLatency = device_.lowLatencySeconds;
  PaError error = Pa_OpenStream(&stream_, nullptr, &parameters, device_.sampleRateHz, FRAMES_PER_BUFFER,
                                paClipOff, &PortAudioOutput::streamCallback, this);
  if (error != paNoError) throw AudioUnavailable(paProblem("the sound device did not open", error));
  if (const PaStreamInfo* info = Pa_GetStreamInfo(stream_)) outputLatencyMs_ = info->outputLatency * 1000.0;
  // Both clocks are monotonic; one offset maps DAC times onto the program's clock.
  paToClockNanos_ = clock_.now() - static_cast<Nanos>(Pa_GetStreamTime(stream_) * 1e9);
  firstSoundAt_ = clock_.now() + static_cast<Nanos>(outputLatencyMs_ * 1e6);
  error = Pa_StartStream(stream_);
  if (error != paNoError) {
    Pa_CloseStream(stream_);
    throw AudioUnavailable(paProblem("the sound device did not start", error));
  }
}

PortAudioOutput::~PortAudioOutput() {
  // Abort rather than stop: a stream whose device has gone would never drain.
  Pa_AbortStream(stream_);
  Pa_CloseStream(stream_);
}

Nanos PortAudioOutput::dacToClock(double dacSeconds) const {
  return static_cast<Nanos>(dacSeconds * 1e9) + paToClockNanos_;
}

Nanos PortAudioOutput::timelineNow() {
  const Nanos now = clock_.now();
  PublishedPosition::Pair pair;
  // Before the first buffer, the timeline starts when its first sample should be heard.
  const Nanos estimate = heard_.read(pair) ? sampleToNanos(pair.sample, device_.sampleRateHz) +
                                                 (now - dacToClock(pair.dacSeconds))
                                           : now - firstSoundAt_;
  // DAC times jitter a little; what has been heard is never taken back.
  lastTimeline_ = std::max(lastTimeline_, estimate);
  return lastTimeline_;
}

FastTicks PortAudioOutput::earliestStartTick() {
  // A callback may be under way that has already taken its requests, so a request made
  // now is rendered one buffer later at the soonest; the edge leaves a cut room to fall.
  const std::int64_t sample = renderedEnd_.load(std::memory_order_acquire) +
                              static_cast<std::int64_t>(FRAMES_PER_BUFFER) + renderer_.edgeSamples();
  return firstFastTickFrom(sample, device_.sampleRateHz);
}

// A full ring means the callback no longer runs; the tone is then lost, as the sound is.
void PortAudioOutput::play(const ScheduledTone& tone) { commands_.push({Command::Kind::Play, tone, 0}); }

void PortAudioOutput::cutFrom(FastTicks tick) { commands_.push({Command::Kind::Cut, {}, tick}); }

int PortAudioOutput::streamCallback(const void*, void* output, unsigned long frames,
                                    const PaStreamCallbackTimeInfo* timeInfo, PaStreamCallbackFlags,
                                    void* self) {
  auto* audio = static_cast<PortAudioOutput*>(self);
  // Some host APIs leave the DAC time at zero; the current time plus latency stands in.
  const double dacSeconds = timeInfo->outputBufferDacTime > 0.0
                                ? timeInfo->outputBufferDacTime
                                : timeInfo->currentTime + audio->outputLatencyMs_ / 1000.0;
  audio->renderBuffer(static_cast<float*>(output), frames, dacSeconds);
  return paContinue;
}

void PortAudioOutput::renderBuffer(float* out, unsigned long frames, double dacSeconds) {
  Command command;
  while (commands_.pop(command)) {
    if (command.kind == Command::Kind::Play) {
      renderer_.play(command.tone);
    } else {
      renderer_.cutFrom(command.cutTick);
    }
  }
  const std::int64_t first = renderedEnd_.load(std::memory_order_relaxed);
  const auto count = static_cast<std::int64_t>(frames);
  renderer_.render(first, std::span<float>(out, frames));
  renderer_.forgetBefore(first + count);
  heard_.publish(first, dacSeconds);
  renderedEnd_.store(first + count, std::memory_order_release);
}

}  // namespace tonwick
