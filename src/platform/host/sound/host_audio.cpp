// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/host_audio.h"

#include <string>

#include "platform/host/sound/alsa_audio_output.h"
#include "platform/host/sound/pulse_audio_output.h"
#include "platform/host/sound/recording_audio_output.h"
#include "platform/host/sound/reopening_audio_output.h"
#include "platform/host/sound/silent_audio_output.h"

namespace tonwick {
namespace {

// The sound server first: it is what nearly every desktop plays through, and on such a
// machine ALSA's default leads to it anyway. Failing both, the reasons of both.
std::unique_ptr<HostAudioOutput> openDevice(const AudioOptions& options, Clock& clock, std::string& notice) {
  // Holds the server's reason past its handler, where the exception object ends; it is used only
  // if ALSA fails as well.
  std::string serverProblem;
  try {
    return std::make_unique<PulseAudioOutput>(clock, options.deviceName, options.volumePercent);
  } catch (const AudioUnavailable& problem) {
    serverProblem = problem.what();
  }
  try {
    return std::make_unique<AlsaAudioOutput>(clock, options.deviceName, options.volumePercent);
  } catch (const AudioUnavailable& problem) {
    // Reached only when both constructors threw, so a notice left untouched means a device was
    // opened. Any exception other than AudioUnavailable passes through to the caller.
    notice = "no sound: " + serverProblem + "; " + problem.what() + "; the trainer runs silently";
  }
  return nullptr;
}

}  // namespace

// The output owns the whole chain; device and recorder only point at links inside it, so they are
// valid just as long as output_ keeps that chain.
HostAudio::HostAudio(std::unique_ptr<AudioOutput> output, ReopeningAudioOutput* device,
                     RecordingAudioOutput* recorder, std::string startNotice)
    : output_(std::move(output)),
      device_(device),
      recorder_(recorder),
      startNotice_(std::move(startNotice)) {}
HostAudio::~HostAudio() = default;
// The chain lives on the heap, so device_ and recorder_ stay right in the new object. The
// moved-from one keeps copies of them but no output, and must not be used again.
HostAudio::HostAudio(HostAudio&&) noexcept = default;
HostAudio& HostAudio::operator=(HostAudio&&) noexcept = default;

// Only --no-sound leaves device_ null: when no device opens, the reopening wrapper still exists
// and gives the description.
std::string HostAudio::description() const {
  return device_ != nullptr ? device_->description() : "silent wall-clock output";
}

void HostAudio::finishRecording() {
  if (recorder_ != nullptr) recorder_->finish();
}

std::vector<std::string> HostAudio::endNotices() {
  std::vector<std::string> notices;
  // Copied rather than moved, since startNotice() must go on returning it.
  if (!startNotice_.empty()) notices.push_back(startNotice_);
  if (device_ != nullptr) {
    for (std::string& notice : device_->notices()) notices.push_back(std::move(notice));
  }
  if (recordingFailed()) notices.push_back(recorder_->failure());
  return notices;
}

bool HostAudio::recordingFailed() const { return recorder_ != nullptr && !recorder_->failure().empty(); }

HostAudio openHostAudio(const AudioOptions& options, Clock& clock) {
  std::string notice;
  std::unique_ptr<AudioOutput> output;
  ReopeningAudioOutput* device = nullptr;
  if (options.noSound) {
    output = std::make_unique<SilentAudioOutput>(clock);
  } else {
    // The options and the clock outlive every run: the device is opened again with them.
    auto reopening = std::make_unique<ReopeningAudioOutput>(
        openDevice(options, clock, notice),
        [options, &clock](std::string& problem) { return openDevice(options, clock, problem); }, clock);
    // Taken before the move, which leaves reopening null; the object itself stays at the same
    // address.
    device = reopening.get();
    output = std::move(reopening);
  }
  RecordingAudioOutput* recorder = nullptr;
  if (!options.recordPath.empty()) {
    // The recorder becomes the outermost link and takes the device or silent output inside it, so
    // --no-sound can be recorded too.
    auto recording = std::make_unique<RecordingAudioOutput>(std::move(output), options.recordPath,
                                                            RECORDING_SAMPLE_RATE_HZ, options.volumePercent);
    recorder = recording.get();
    output = std::move(recording);
  }
  return HostAudio(std::move(output), device, recorder, notice);
}

std::string audioDeviceListing() {
  std::string out;
  bool any = false;
  try {
    for (const auto& sink : PulseAudioOutput::listSinks()) {
      out += "PulseAudio sink  " + sink.name + "  (" + sink.description + ")\n";
      any = true;
    }
  } catch (const AudioUnavailable& problem) {
    out += std::string("PulseAudio: ") + problem.what() + '\n';
  }
  for (const auto& pcm : AlsaAudioOutput::listPcms()) {
    out += "ALSA PCM  " + pcm.name;
    if (!pcm.description.empty()) out += "  (" + pcm.description + ")";
    out += '\n';
    any = true;
  }
  // A failed server query adds its line without setting any, so with no PCMs either the listing
  // has two lines: the PulseAudio problem, then this one.
  if (!any) out += "no sound output devices\n";
  return out;
}

}  // namespace tonwick
