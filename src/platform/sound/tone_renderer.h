// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/devices.h"
#include "platform/sound/band_conditions.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

// The first fast tick that begins at or after a sample on a stream of the given rate.
FastTicks firstFastTickFrom(std::int64_t sample, std::int64_t sampleRateHz);

// The sample in progress at a time on the tone timeline (rounded down).
std::int64_t sampleAtTime(Nanos time, std::int64_t sampleRateHz);

// Turns scheduled tones into samples: a sine with a raised-cosine rise and fall inside
// each mark, so that keying makes no clicks. A mark is a run of back-to-back tones of one
// audible frequency; it keeps one phase and one envelope across its tones, so a tone
// requested again and again sounds without a break. SILENT_HZ and any frequency the
// sample rate cannot carry render as silence.
//
// Any range of samples can be rendered, in any order, from the tones it holds. The
// tones live in a fixed array, so an audio callback can use it: nothing here allocates,
// locks or blocks.
class ToneRenderer {
 public:
  static constexpr std::size_t CAPACITY = 64;
  // About 4 ms: short enough for the fastest dits, long enough to keep keying clean.
  static constexpr double EDGE_SECONDS = 0.004;

  ToneRenderer(int sampleRateHz, int volumePercent);

  int sampleRateHz() const { return sampleRateHz_; }
  // The length of a rise or fall; a mark shorter than two of them gets half its length each.
  std::int64_t edgeSamples() const { return edgeSamples_; }
  std::int64_t sampleOf(FastTicks tick) const { return sampleOfFastTick(tick, sampleRateHz_); }

  // Adds a tone after those held. Answers false, dropping it, when the array is full.
  bool play(const ScheduledTone& tone);
  // Silences from the tick on: later tones dropped, the one across it shortened.
  void cutFrom(FastTicks tick);
  // Drops the tones that end at or before the sample.
  void forgetBefore(std::int64_t sample);
  // The first sample at or after this one that sounds, or none.
  std::optional<std::int64_t> soundFrom(std::int64_t sample) const;
  bool empty() const { return count_ == 0; }

  // Fills out with the samples from firstSample on.
  void render(std::int64_t firstSample, std::span<float> out) const;
  // Every sample of the range renders as 0: no mark reaches into it and no band's
  // conditions add to it, so an output may write zeros without rendering.
  bool rendersSilence(std::int64_t firstSample, std::int64_t count) const;

  // From now on what is rendered passes through the band's conditions, or none: the
  // noise centres on the tone last played, so it follows the tone keys. The conditions
  // must outlive their use here; the pointer may change while another thread renders.
  void setBandConditions(const BandConditions* conditions) { conditions_.store(conditions); }

 private:
  struct Span {
    int frequencyHz = 0;
    bool audible = false;
    std::int64_t startSample = 0;
    std::int64_t endSample = 0;
    // Where the mark this tone belongs to began: phase and rise count from there.
    std::int64_t markStartSample = 0;
  };

  // The phases a frequency's samples take: a mark's phase, in half-sample steps of the
  // frequency over twice the rate, only ever lands on `first + k * spacing`, k below `count`,
  // and moves on by `step` of those from one sample to the next.
  struct PhaseLattice {
    std::int64_t first = 0;
    std::int64_t spacing = 1;
    std::int64_t count = 1;
    std::int64_t step = 0;
  };
  // Most tones (every ten hertz) take at most this many phases: their sine is worked out
  // once, a cycle's worth, when the first of their tones is played.
  static constexpr std::size_t CYCLE_CAPACITY = 4800;

  PhaseLattice latticeOf(int frequencyHz) const;
  void learnCycleOf(int frequencyHz);
  // The sine at the lattice's k-th phase.
  float sineAt(const PhaseLattice& lattice, std::int64_t k) const;
  bool continues(const Span& earlier, const Span& later) const;
  std::int64_t markEndOf(std::size_t index) const;
  float envelope(std::int64_t offset, std::int64_t markLength) const;

  int sampleRateHz_;
  float amplitude_;
  std::int64_t edgeSamples_;
  std::array<Span, CAPACITY> spans_{};
  std::size_t count_ = 0;
  // The sine at each phase of the frequency last learnt (none: 0). Left unset beyond its
  // cycle, so that pages it never uses are never made resident.
  int cycleHz_ = 0;
  std::array<float, CYCLE_CAPACITY> cycle_;
  std::atomic<const BandConditions*> conditions_{nullptr};
  std::atomic<int> lastToneHz_{0};
};

}  // namespace tonwick
