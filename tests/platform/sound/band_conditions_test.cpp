// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/band_conditions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "platform/sound/tone_renderer.h"
#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {

constexpr int RATE = 8000;
constexpr int TONE_HZ = 750;

// Renders tones (frequency, seconds) back to back through the conditions.
std::vector<float> rendered(const BandConditionsSettings& settings,
                            const std::vector<std::pair<int, double>>& tones) {
  const BandConditions conditions(settings);
  ToneRenderer renderer(RATE, 80);
  renderer.setBandConditions(&conditions);
  FastTicks tick = 0;
  for (const auto& [hz, seconds] : tones) {
    const auto ticks = static_cast<FastTicks>(seconds * 1e9 / static_cast<double>(startOfFastTick(1)));
    EXPECT_TRUE(renderer.play(ScheduledTone{hz, tick, ticks}));
    tick += ticks;
  }
  std::vector<float> samples(static_cast<std::size_t>(renderer.sampleOf(tick)));
  renderer.render(0, samples);
  return samples;
}

// The power of the samples within +-250 Hz of the tone, averaged over segments of 4096
// (a plain DFT of the band's bins, one-sided).
double bandPower(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  constexpr std::size_t N = 4096;
  const int firstBin = static_cast<int>(std::ceil((TONE_HZ - 250.0) * N / RATE));
  const int lastBin = static_cast<int>(std::floor((TONE_HZ + 250.0) * N / RATE));
  double power = 0;
  int segments = 0;
  for (std::size_t start = from; start + N <= to; start += N, ++segments) {
    for (int k = firstBin; k <= lastBin; ++k) {
      std::complex<double> sum;
      for (std::size_t n = 0; n < N; ++n)
        sum += static_cast<double>(samples[start + n]) * std::polar(1.0, -2 * std::numbers::pi * k * n / N);
      power += 2 * std::norm(sum) / (static_cast<double>(N) * N);
    }
  }
  return power / segments;
}

TEST(BandConditions, TheNoiseInTheBandAroundTheToneIsAsFarBelowTheSignalAsAsked) {
  for (const double snr : {0.0, 10.0, 20.0}) {
    BandConditionsSettings settings;
    settings.snrDb = snr;
    settings.seed = 42;
    // Four seconds of a mark, then four of a gap.
    const std::vector<float> samples = rendered(settings, {{TONE_HZ, 4.0}, {SILENT_HZ, 4.0}});
    const std::size_t half = samples.size() / 2;
    const double markPower = bandPower(samples, 400, half - 400);
    const double noisePower = bandPower(samples, half + 400, samples.size());
    const double measured = 10 * std::log10((markPower - noisePower) / noisePower);
    EXPECT_NEAR(measured, snr, 1.5) << "asked " << snr << " dB";
  }
}

TEST(BandConditions, FadingDriftsByTenDecibelsOrMoreWithoutAPeriod) {
  BandConditionsSettings settings;
  settings.fading = true;
  settings.seed = 7;
  const std::vector<float> samples = rendered(settings, {{TONE_HZ, 60.0}});
  // The level of each tenth of a second, in dB.
  std::vector<double> levels;
  for (std::size_t start = 0; start + RATE / 10 <= samples.size(); start += RATE / 10) {
    double sum = 0;
    for (std::size_t i = start; i < start + RATE / 10; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    levels.push_back(10 * std::log10(sum / (RATE / 10.0)));
  }
  const auto [low, high] = std::minmax_element(levels.begin() + 1, levels.end());
  EXPECT_GE(*high - *low, 10.0);
  EXPECT_LE(*high - *low, 20.5);
  // A periodic wobble would put most of the envelope's power in one line of its spectrum.
  double mean = 0;
  for (const double level : levels) mean += level / static_cast<double>(levels.size());
  double total = 0;
  double strongest = 0;
  for (std::size_t k = 1; k < levels.size() / 2; ++k) {
    std::complex<double> sum;
    for (std::size_t n = 0; n < levels.size(); ++n)
      sum += (levels[n] - mean) * std::polar(1.0, -2 * std::numbers::pi * k * n / levels.size());
    total += std::norm(sum);
    strongest = std::max(strongest, std::norm(sum));
  }
  EXPECT_LT(strongest / total, 0.5);
}

TEST(BandConditions, StaticComesInShortBurstsAtRandomTimes) {
  BandConditionsSettings settings;
  settings.staticCrashes = true;
  settings.seed = 3;
  const std::vector<float> samples = rendered(settings, {{SILENT_HZ, 60.0}});
  // A burst: samples above a tenth of the signal's peak, gaps of under 2 ms within it.
  std::vector<std::pair<std::size_t, std::size_t>> bursts;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < 0.08F) continue;
    if (!bursts.empty() && i - bursts.back().second < RATE / 500) {
      bursts.back().second = i;
    } else {
      bursts.emplace_back(i, i);
    }
  }
  EXPECT_GE(bursts.size(), 10u);
  for (const auto& [start, end] : bursts) EXPECT_LT(end - start, static_cast<std::size_t>(RATE / 20));
  // At random: the bursts' spacing varies.
  std::vector<std::size_t> spacing;
  for (std::size_t i = 1; i < bursts.size(); ++i) spacing.push_back(bursts[i].first - bursts[i - 1].first);
  EXPECT_GT(*std::max_element(spacing.begin(), spacing.end()), 2 * *std::min_element(spacing.begin(), spacing.end()));
}

TEST(BandConditions, TheSecondStationKeysItsMarksAtItsOwnPitch) {
  BandConditionsSettings settings;
  settings.seed = 5;
  SecondStation station;
  station.marks = {{0.5, 0.6}, {1.0, 1.3}};
  station.cycleSeconds = 10;
  station.offsetHz = 300;
  settings.secondStation = station;
  const std::vector<float> samples = rendered(settings, {{TONE_HZ, 0.01}, {SILENT_HZ, 2.0}});
  const auto levelBetween = [&](double from, double to) {
    double peak = 0;
    for (auto i = static_cast<std::size_t>(from * RATE); i < static_cast<std::size_t>(to * RATE); ++i)
      peak = std::max(peak, static_cast<double>(std::abs(samples[i])));
    return peak;
  };
  EXPECT_LT(levelBetween(0.1, 0.49), 1e-6);
  EXPECT_GT(levelBetween(0.52, 0.58), 0.1);
  EXPECT_LT(levelBetween(0.61, 0.99), 1e-6);
  EXPECT_GT(levelBetween(1.05, 1.25), 0.1);
  // Its pitch: zero crossings of the middle of its second mark, 1050 Hz.
  int crossings = 0;
  for (auto i = static_cast<std::size_t>(1.05 * RATE); i < static_cast<std::size_t>(1.25 * RATE); ++i)
    if ((samples[i] < 0) != (samples[i + 1] < 0)) ++crossings;
  EXPECT_NEAR(crossings / 0.2 / 2, 1050, 15);
}

// Noise far above the signal, a second station as loud as it and static crashes: the sum
// is scaled into full scale, and only a rare peak is clipped there.
TEST(BandConditions, EverythingTogetherStaysWithinFullScale) {
  BandConditionsSettings settings;
  settings.snrDb = -10;
  settings.staticCrashes = true;
  settings.seed = 11;
  SecondStation station;
  station.marks = {{0.0, 10.0}};
  station.cycleSeconds = 20;
  station.offsetHz = 200;
  station.level = 1;
  settings.secondStation = station;
  const std::vector<float> samples = rendered(settings, {{TONE_HZ, 10.0}});
  std::size_t atFullScale = 0;
  for (const float sample : samples) {
    ASSERT_LE(std::abs(sample), 1.0F);
    if (std::abs(sample) == 1.0F) ++atFullScale;
  }
  EXPECT_LT(atFullScale, samples.size() / 1000);
}

TEST(BandConditions, WithoutConditionsTheRendererIsUntouched) {
  ToneRenderer clean(RATE, 80);
  ToneRenderer none(RATE, 80);
  none.setBandConditions(nullptr);
  for (ToneRenderer* renderer : {&clean, &none}) ASSERT_TRUE(renderer->play(ScheduledTone{TONE_HZ, 0, 300}));
  std::vector<float> a(4000), b(4000);
  clean.render(0, a);
  none.render(0, b);
  EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace tonwick
