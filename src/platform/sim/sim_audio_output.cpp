// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_audio_output.h"

#include <algorithm>

#include "platform/sound/tone_service.h"
#include "platform/sound/tone_tape.h"

namespace tonwick {
namespace {

// Appends to a vector it does not own, which must outlive the sink.
class MemorySink final : public SampleSink {
 public:
  explicit MemorySink(std::vector<float>& samples) : samples_(samples) {}
  void write(std::span<const float> samples) override {
    samples_.insert(samples_.end(), samples.begin(), samples.end());
  }

 private:
  std::vector<float>& samples_;
};

}  // namespace

// The clock keeps this object's address, so the object must stay in place for as long as the clock
// is used to wait.
SimAudioOutput::SimAudioOutput(SimClock& clock) : clock_(clock) { clock_.addEventSource(*this); }

void SimAudioOutput::play(const ScheduledTone& tone) { tones_.push_back(tone); }

// Relies on the tones being in time order, so only the end of the list needs a look. A cut at tick
// 100 drops a tone that starts at 120 and shortens one of ticks 90-120 to a length of 10.
void SimAudioOutput::cutFrom(FastTicks tick) {
  while (!tones_.empty() && tones_.back().startTick >= tick) tones_.pop_back();
  if (!tones_.empty() && tones_.back().endTick() > tick)
    tones_.back().lengthTicks = tick - tones_.back().startTick;
}

std::optional<Nanos> SimAudioOutput::nextEventAfter(Nanos now) const {
  // Only the last tones can still be ahead; look back until one has ended.
  std::optional<Nanos> next;
  for (auto it = tones_.rbegin(); it != tones_.rend(); ++it) {
    const Nanos start = startOfFastTick(it->startTick);
    const Nanos end = startOfFastTick(it->endTick());
    if (end <= now) break;
    // Going backwards, each earlier tone overwrites the answer, so the nearest boundary is what
    // remains: the start of a tone still ahead, or the end of the one that sounds now.
    next = start > now ? start : end;
  }
  return next;
}

std::vector<ScheduledTone> SimAudioOutput::audibleTones() const {
  std::vector<ScheduledTone> audible;
  std::copy_if(tones_.begin(), tones_.end(), std::back_inserter(audible),
               [](const ScheduledTone& t) { return t.frequencyHz != SILENT_HZ; });
  return audible;
}

void SimAudioOutput::setBandConditions(const BandConditions* conditions) {
  // Keyed by the number of tones so far, which is the index of the next one. Only the pointer is
  // stored, so the conditions must still exist when renderSamples runs.
  conditions_.emplace_back(tones_.size(), conditions);
}

std::vector<float> SimAudioOutput::renderSamples(int sampleRateHz, int volumePercent) const {
  std::vector<float> samples;
  MemorySink sink(samples);
  ToneTape tape(sampleRateHz, volumePercent, sink);
  // Fed in order as a live output would be, rendering each stretch once the next tone
  // is known, so the tape never holds more than a few tones.
  auto nextConditions = conditions_.begin();
  for (std::size_t i = 0; i < tones_.size(); ++i) {
    const ScheduledTone& tone = tones_[i];
    // The stretch before this tone is rendered first, so that conditions set below do not reach
    // back into it.
    tape.renderUpTo(tape.finalBefore(tone.startTick - 1));
    for (; nextConditions != conditions_.end() && nextConditions->first <= i; ++nextConditions)
      tape.setBandConditions(nextConditions->second);
    tape.play(tone);
  }
  FastTicks endTick = fastTickAt(clock_.now());
  // A last tone may end after the virtual now, and the now may lie past the last tone; the later
  // one decides. With no tones, the now alone does.
  if (!tones_.empty()) endTick = std::max(endTick, tones_.back().endTick());
  tape.renderUpTo(sampleOfFastTick(endTick, sampleRateHz));
  return samples;
}

}  // namespace tonwick
