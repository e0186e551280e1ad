// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {

// Headroom below full scale, so a sound server's resampler never clips the sine.
constexpr float FULL_VOLUME_PEAK = 0.8f;

// sin(pi x) for x in [0, 2): the series on a quarter turn, exact to about 1e-7, far below
// the step of a 24-bit sample. Cheaper than the maths library's sine, and it leaves that
// library's large code and tables untouched, which keeps the resident memory down.
double sineOfHalfTurns(double x) {
  double sign = 1.0;
  if (x >= 1.0) {
    x -= 1.0;
    sign = -1.0;
  }
  if (x > 0.5) x = 1.0 - x;
  const double z = std::numbers::pi * x;
  const double z2 = z * z;
  // The series' divisors as factors: a division per term would cost more than the rest of
  // a sample together.
  constexpr double ONE_SIXTH = 1.0 / 6.0, ONE_20TH = 1.0 / 20.0, ONE_42ND = 1.0 / 42.0, ONE_72ND = 1.0 / 72.0,
                   ONE_110TH = 1.0 / 110.0;
  return sign * z *
         (1.0 -
          z2 * ONE_SIXTH *
              (1.0 - z2 * ONE_20TH * (1.0 - z2 * ONE_42ND * (1.0 - z2 * ONE_72ND * (1.0 - z2 * ONE_110TH)))));
}

}  // namespace

FastTicks firstFastTickFrom(std::int64_t sample, std::int64_t sampleRateHz) {
  FastTicks tick =
      fastTickAt(static_cast<Nanos>(static_cast<WideInt>(sample) * 1'000'000'000 / sampleRateHz));
  while (sampleOfFastTick(tick, sampleRateHz) < sample) ++tick;
  return tick;
}

std::int64_t sampleAtTime(Nanos time, std::int64_t sampleRateHz) {
  return static_cast<std::int64_t>(static_cast<WideInt>(time) * sampleRateHz / 1'000'000'000);
}

ToneRenderer::ToneRenderer(int sampleRateHz, int volumePercent)
    : sampleRateHz_(sampleRateHz),
      amplitude_(FULL_VOLUME_PEAK * static_cast<float>(std::clamp(volumePercent, 0, 100)) / 100.0f),
      edgeSamples_(std::max<std::int64_t>(1, std::llround(EDGE_SECONDS * sampleRateHz))) {}

ToneRenderer::PhaseLattice ToneRenderer::latticeOf(int frequencyHz) const {
  // A sample's phase is frequency x (2 n + 1) over a period of twice the rate: it steps by
  // twice the frequency, so it stays on the lattice of their common divisor, offset by
  // the frequency's remainder on it.
  const std::int64_t period = 2 * static_cast<std::int64_t>(sampleRateHz_);
  const std::int64_t twice = 2 * static_cast<std::int64_t>(frequencyHz) % period;
  PhaseLattice lattice;
  lattice.spacing = std::gcd(twice, period);
  lattice.first = frequencyHz % lattice.spacing;
  lattice.count = period / lattice.spacing;
  lattice.step = twice / lattice.spacing;
  return lattice;
}

void ToneRenderer::learnCycleOf(int frequencyHz) {
  if (frequencyHz == cycleHz_) return;
  const PhaseLattice lattice = latticeOf(frequencyHz);
  if (lattice.count > static_cast<std::int64_t>(CYCLE_CAPACITY)) return;
  for (std::int64_t k = 0; k < lattice.count; ++k) cycle_[static_cast<std::size_t>(k)] = sineAt(lattice, k);
  cycleHz_ = frequencyHz;
}

float ToneRenderer::sineAt(const PhaseLattice& lattice, std::int64_t k) const {
  return static_cast<float>(
      sineOfHalfTurns(static_cast<double>(lattice.first + k * lattice.spacing) / sampleRateHz_));
}

bool ToneRenderer::continues(const Span& earlier, const Span& later) const {
  return earlier.audible && later.audible && earlier.frequencyHz == later.frequencyHz &&
         earlier.endSample == later.startSample;
}

bool ToneRenderer::play(const ScheduledTone& tone) {
  if (count_ == CAPACITY) return false;
  Span span;
  span.frequencyHz = tone.frequencyHz;
  // A frequency at or above half the sample rate would alias to a false pitch.
  span.audible = tone.frequencyHz != SILENT_HZ && tone.frequencyHz > 0 &&
                 2 * static_cast<std::int64_t>(tone.frequencyHz) < sampleRateHz_;
  span.startSample = sampleOf(tone.startTick);
  span.endSample = sampleOf(tone.endTick());
  span.markStartSample = span.startSample;
  if (span.audible) {
    lastToneHz_.store(span.frequencyHz);
    learnCycleOf(span.frequencyHz);
  }
  if (span.endSample <= span.startSample) return true;  // shorter than one sample
  if (count_ > 0 && continues(spans_[count_ - 1], span))
    span.markStartSample = spans_[count_ - 1].markStartSample;
  spans_[count_++] = span;
  return true;
}

void ToneRenderer::cutFrom(FastTicks tick) {
  const std::int64_t cutSample = sampleOf(tick);
  while (count_ > 0 && spans_[count_ - 1].startSample >= cutSample) --count_;
  if (count_ > 0) spans_[count_ - 1].endSample = std::min(spans_[count_ - 1].endSample, cutSample);
}

void ToneRenderer::forgetBefore(std::int64_t sample) {
  std::size_t finished = 0;
  while (finished < count_ && spans_[finished].endSample <= sample) ++finished;
  if (finished == 0) return;
  std::copy(spans_.begin() + static_cast<std::ptrdiff_t>(finished),
            spans_.begin() + static_cast<std::ptrdiff_t>(count_), spans_.begin());
  count_ -= finished;
}

std::optional<std::int64_t> ToneRenderer::soundFrom(std::int64_t sample) const {
  for (std::size_t i = 0; i < count_; ++i) {
    if (spans_[i].audible && spans_[i].endSample > sample) return std::max(spans_[i].startSample, sample);
  }
  return std::nullopt;
}

bool ToneRenderer::rendersSilence(std::int64_t firstSample, std::int64_t count) const {
  if (conditions_.load() != nullptr) return false;
  const std::optional<std::int64_t> sound = soundFrom(firstSample);
  return !sound || *sound >= firstSample + count;
}

std::int64_t ToneRenderer::markEndOf(std::size_t index) const {
  while (index + 1 < count_ && continues(spans_[index], spans_[index + 1])) ++index;
  return spans_[index].endSample;
}

float ToneRenderer::envelope(std::int64_t offset, std::int64_t markLength) const {
  const std::int64_t edge = std::min(edgeSamples_, markLength / 2);
  const std::int64_t fromEdge = std::min(offset, markLength - 1 - offset);
  if (fromEdge >= edge) return 1.0f;
  // Sampled at mid-sample so that no sample of a mark is exactly zero: a mark is exactly
  // as long as the run of samples it occupies.
  const double s = sineOfHalfTurns((static_cast<double>(fromEdge) + 0.5) / (2.0 * static_cast<double>(edge)));
  return static_cast<float>(s * s);
}

void ToneRenderer::render(std::int64_t firstSample, std::span<float> out) const {
  std::fill(out.begin(), out.end(), 0.0f);
  const std::int64_t endSample = firstSample + static_cast<std::int64_t>(out.size());
  for (std::size_t i = 0; i < count_; ++i) {
    const Span& span = spans_[i];
    if (!span.audible || span.endSample <= firstSample || span.startSample >= endSample) continue;
    const std::int64_t markLength = markEndOf(i) - span.markStartSample;
    const std::int64_t from = std::max(span.startSample, firstSample);
    const std::int64_t to = std::min(span.endSample, endSample);
    // The phase is an exact integer fraction of the sample rate, counted from the mark's
    // start at mid-sample and stepped on from sample to sample on its lattice: no drift
    // over a long mark, and no sample exactly on a zero crossing unless the frequency
    // shares the rate's powers of two. A learnt cycle gives the very values the series would.
    const PhaseLattice lattice = latticeOf(span.frequencyHz);
    const bool learnt = span.frequencyHz == cycleHz_;
    const std::int64_t period = 2 * static_cast<std::int64_t>(sampleRateHz_);
    std::int64_t k =
        (static_cast<std::int64_t>(span.frequencyHz) * (2 * (from - span.markStartSample) + 1) % period -
         lattice.first) /
        lattice.spacing;
    for (std::int64_t sample = from; sample < to; ++sample) {
      const std::int64_t offset = sample - span.markStartSample;
      const float sine = learnt ? cycle_[static_cast<std::size_t>(k)] : sineAt(lattice, k);
      out[static_cast<std::size_t>(sample - firstSample)] = amplitude_ * envelope(offset, markLength) * sine;
      k += lattice.step;
      if (k >= lattice.count) k -= lattice.count;
    }
  }
  const BandConditions* conditions = conditions_.load();
  const int toneHz = lastToneHz_.load();
  if (conditions != nullptr) conditions->apply(firstSample, sampleRateHz_, amplitude_, toneHz, out);
}

}  // namespace tonwick
