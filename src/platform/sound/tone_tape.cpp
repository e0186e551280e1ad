// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_tape.h"

#include <algorithm>

#include "platform/errors/fatal_error.h"

namespace tonwick {

ToneTape::ToneTape(int sampleRateHz, int volumePercent, SampleSink& sink)
    : renderer_(sampleRateHz, volumePercent), sink_(sink) {}

void ToneTape::play(const ScheduledTone& tone) {
  // Tones end behind the final samples as they are rendered, so the array holds only the
  // few still ahead; the tone queue never has more than three of them. A tone refused all
  // the same would be missing from what is played and recorded: stop, and say where.
  if (!renderer_.play(tone)) raiseFatal("Internal error");
}

void ToneTape::cutFrom(FastTicks tick) { renderer_.cutFrom(tick); }

std::int64_t ToneTape::finalBefore(FastTicks nowTick) const {
  return std::max<std::int64_t>(0, renderer_.sampleOf(nowTick + 1) - renderer_.edgeSamples());
}

void ToneTape::renderUpTo(std::int64_t endSample) {
  while (rendered_ < endSample) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(chunk_.size(), endSample - rendered_));
    const std::span<float> chunk(chunk_.data(), count);
    renderer_.render(rendered_, chunk);
    sink_.write(chunk);
    rendered_ += static_cast<std::int64_t>(count);
    renderer_.forgetBefore(rendered_);
  }
}

}  // namespace tonwick
