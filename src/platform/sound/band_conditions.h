// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tonwick {

// One mark of the second station, in seconds of its own cycle.
struct QrmMark {
  double startSeconds = 0;
  double endSeconds = 0;
};

// The second station: what it keys, over and over, at a pitch of its own.
struct SecondStation {
  std::vector<QrmMark> marks;  // in time order, within one cycle
  double cycleSeconds = 0;
  int offsetHz = 0;            // from the wanted signal's tone
  double level = 1;            // against the wanted signal's
};

// What the band adds to the wanted signal, as a practice run asks for it. Each part is
// a function of the sample's place on the tone timeline and the seed alone, so any range
// renders the same in any order and a run is reproducible from its seed.
struct BandConditionsSettings {
  std::optional<double> snrDb;  // band noise with the signal this far above it, in 500 Hz
  bool fading = false;          // the signal's level drifts slowly, by up to 20 dB
  bool staticCrashes = false;   // short bursts of impulsive noise at random times
  std::optional<SecondStation> secondStation;
  std::uint64_t seed = 0;
  int startToneHz = 750;  // the tone the noise centres on until the first mark is played
};

class BandConditions {
 public:
  // The band the noise lies in, around the tone, and in which its level is measured.
  static constexpr double NOISE_BAND_HZ = 500;
  static constexpr double FADING_DEPTH_DB = 20;

  explicit BandConditions(BandConditionsSettings settings) : settings_(std::move(settings)) {}

  const BandConditionsSettings& settings() const { return settings_; }

  // The wanted signal's gain at a sample, 1 without fading.
  double fadingGain(std::int64_t sample, int sampleRateHz) const;

  // Turns the wanted signal in `out`, the samples from firstSample on, into what the band
  // makes of it: faded, with noise around toneHz, the second station and static crashes.
  // `amplitude` is the wanted signal's peak, which the levels are set against; toneHz 0
  // (no mark played yet) is the settings' start tone.
  void apply(std::int64_t firstSample, int sampleRateHz, float amplitude, int toneHz, std::span<float> out) const;

 private:
  BandConditionsSettings settings_;
};

}  // namespace tonwick
