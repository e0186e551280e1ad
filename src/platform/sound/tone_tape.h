// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/sound/tone_renderer.h"

namespace tonwick {

// Where rendered samples go, in order from sample 0 (a sound file, memory in tests).
class SampleSink {
 public:
  virtual ~SampleSink() = default;
  virtual void write(std::span<const float> samples) = 0;
};

// Renders the tone timeline to a sink, in order, as far as it can no longer change.
//
// A later request can still change the samples near the tick being heard: a cut shortens
// the sounding tone (its fall moves in front of the cut), and a tone of the same pitch
// appended back to back takes the fall away. Everything one edge before the next fast
// tick is final; finalBefore() says where that is.
class ToneTape {
 public:
  ToneTape(int sampleRateHz, int volumePercent, SampleSink& sink);
  ToneTape(const ToneTape&) = delete;
  ToneTape& operator=(const ToneTape&) = delete;

  int sampleRateHz() const { return renderer_.sampleRateHz(); }
  std::int64_t edgeSamples() const { return renderer_.edgeSamples(); }
  // Raises the fatal "Internal error" should the renderer refuse the tone.
  void play(const ScheduledTone& tone);
  void cutFrom(FastTicks tick);
  void setBandConditions(const BandConditions* conditions) { renderer_.setBandConditions(conditions); }

  // The first sample that may still change while the tone heard is in nowTick.
  std::int64_t finalBefore(FastTicks nowTick) const;
  // Renders and writes every sample up to (not including) endSample.
  void renderUpTo(std::int64_t endSample);
  std::int64_t renderedSamples() const { return rendered_; }

 private:
  ToneRenderer renderer_;
  SampleSink& sink_;
  std::int64_t rendered_ = 0;
  std::array<float, 4096> chunk_{};
};

}  // namespace tonwick
