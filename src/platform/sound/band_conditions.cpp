// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/band_conditions.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <numbers>

namespace tonwick {
namespace {

// Salts that give each part of the band a random stream of its own from one seed.
constexpr std::uint64_t NOISE_IN_PHASE = 0x1;
constexpr std::uint64_t NOISE_QUADRATURE = 0x2;
constexpr std::uint64_t FADING_FAST = 0x3;
constexpr std::uint64_t FADING_SLOW = 0x4;
constexpr std::uint64_t STATIC_SLOTS = 0x5;
constexpr std::uint64_t STATIC_SAMPLES = 0x6;
constexpr std::uint64_t SECOND_STATION_FADING = 0x7;

// The random value of a point of a stream: a hash (SplitMix64's finaliser) of the seed,
// the stream and the point, so no state is carried from one sample to the next.
std::uint64_t hashOf(std::uint64_t seed, std::uint64_t stream, std::int64_t point) {
  std::uint64_t z = seed ^ (stream * 0xD1B54A32D192ED03ULL) ^ (static_cast<std::uint64_t>(point) * 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

double uniformOf(std::uint64_t bits) { return static_cast<double>(bits >> 11) * 0x1.0p-53; }

// Nearly normal, mean 0 and variance 1: the sum of four uniform sixteen-bit parts of one
// hash (their sum has variance 4/12), cheap enough for every point of the noise.
double gaussianOf(std::uint64_t bits) {
  double sum = 0;
  for (int part = 0; part < 4; ++part) sum += static_cast<double>((bits >> (16 * part)) & 0xFFFF) / 65535.0;
  return (sum - 2.0) * std::sqrt(3.0);
}

// A smooth random process: values in [-1, 1] at points `spacing` seconds apart, joined by
// half cosines. Its spectrum is continuous: no period repeats.
double smoothRandom(std::uint64_t seed, std::uint64_t stream, double seconds, double spacing) {
  const double position = seconds / spacing;
  const auto point = static_cast<std::int64_t>(std::floor(position));
  const double within = position - static_cast<double>(point);
  const double from = 2 * uniformOf(hashOf(seed, stream, point)) - 1;
  const double to = 2 * uniformOf(hashOf(seed, stream, point + 1)) - 1;
  const double blend = 0.5 - 0.5 * std::cos(std::numbers::pi * within);
  return from + (to - from) * blend;
}

// The noise is band noise around the tone: two low-pass random processes (in phase and in
// quadrature) with a value every 1/NOISE_BAND_HZ seconds, joined by straight lines, turn
// the tone's carrier. A straight-line join has the spectrum sinc^2, so 77.37 % of the noise
// power lies within +-250 Hz of the tone, and its power is 2/3 of its points' variance.
constexpr double NOISE_SHARE_IN_BAND = 0.7737;
constexpr double LINEAR_JOIN_POWER = 2.0 / 3.0;

// The fading: a process of a few seconds and one of tens of seconds together.
constexpr double FADING_FAST_SECONDS = 3.1;
constexpr double FADING_SLOW_SECONDS = 17.3;

// Static: a crash starts in about one slot of 50 ms in forty (every two seconds or so) and
// lasts 5 to 40 ms, decaying fast; its peak stands up to twice the signal's.
constexpr double STATIC_SLOT_SECONDS = 0.05;
constexpr std::uint64_t STATIC_CHANCE_IN_256 = 6;
constexpr double SHORTEST_CRASH_SECONDS = 0.005;
constexpr double LONGEST_CRASH_SECONDS = 0.04;
constexpr double LOUDEST_CRASH = 2.0;

// The second station keys with the same 4 ms edges as the wanted signal.
constexpr double EDGE_SECONDS = 0.004;

double staticAt(std::uint64_t seed, double seconds, std::int64_t sample) {
  const auto slot = static_cast<std::int64_t>(std::floor(seconds / STATIC_SLOT_SECONDS));
  double crash = 0;
  // A crash may run on from the slot before.
  for (std::int64_t s = slot - 1; s <= slot; ++s) {
    const std::uint64_t bits = hashOf(seed, STATIC_SLOTS, s);
    if ((bits & 0xFF) >= STATIC_CHANCE_IN_256) continue;
    const double start = (static_cast<double>(s) + uniformOf(bits)) * STATIC_SLOT_SECONDS;
    const double length =
        SHORTEST_CRASH_SECONDS + (LONGEST_CRASH_SECONDS - SHORTEST_CRASH_SECONDS) * uniformOf(bits * 31 + 7);
    const double into = seconds - start;
    if (into < 0 || into >= length) continue;
    const double peak = LOUDEST_CRASH * (0.25 + 0.75 * uniformOf(bits * 131 + 3));
    const double decay = (1 - into / length) * (1 - into / length);
    crash += peak * decay * (2 * uniformOf(hashOf(seed, STATIC_SAMPLES, sample)) - 1);
  }
  return crash;
}

// Whether a crash may sound between the two times: most pieces have none to work out.
bool crashUnderWay(std::uint64_t seed, double from, double to) {
  const auto first = static_cast<std::int64_t>(std::floor(from / STATIC_SLOT_SECONDS)) - 1;
  const auto last = static_cast<std::int64_t>(std::floor(to / STATIC_SLOT_SECONDS));
  for (std::int64_t slot = first; slot <= last; ++slot)
    if ((hashOf(seed, STATIC_SLOTS, slot) & 0xFF) < STATIC_CHANCE_IN_256) return true;
  return false;
}

double secondStationKeying(const SecondStation& station, double seconds) {
  const double within = std::fmod(seconds, station.cycleSeconds);
  const auto after = std::upper_bound(station.marks.begin(), station.marks.end(), within,
                                      [](double t, const QrmMark& mark) { return t < mark.startSeconds; });
  if (after == station.marks.begin()) return 0;
  const QrmMark& mark = *(after - 1);
  if (within >= mark.endSeconds) return 0;
  const double edge = std::min(EDGE_SECONDS, (mark.endSeconds - mark.startSeconds) / 2);
  const double fromEdge = std::min(within - mark.startSeconds, mark.endSeconds - within);
  if (fromEdge >= edge) return 1;
  const double s = std::sin(std::numbers::pi / 2 * fromEdge / edge);
  return s * s;
}

}  // namespace

double BandConditions::fadingGain(std::int64_t sample, int sampleRateHz) const {
  if (!settings_.fading) return 1;
  const double seconds = static_cast<double>(sample) / sampleRateHz;
  // The two together, a little beyond [-1, 1] and held there: the deepest fades and the
  // loudest peaks last a while, as they do on the air.
  const double drift =
      std::clamp(0.75 * smoothRandom(settings_.seed, FADING_FAST, seconds, FADING_FAST_SECONDS) +
                     0.75 * smoothRandom(settings_.seed, FADING_SLOW, seconds, FADING_SLOW_SECONDS),
                 -1.0, 1.0);
  // From no loss at the top of the drift to the full depth at its bottom.
  const double lossDb = FADING_DEPTH_DB * (0.5 - 0.5 * drift);
  return std::pow(10.0, -lossDb / 20);
}

namespace {

// The conditions are worked out a piece at a time: what changes slowly (the fading, the
// second station coming and going, which crashes are under way) once a piece, the carriers
// turned on from an exact phase at each piece's start.
constexpr std::size_t PIECE = 64;

// A carrier of the given frequency from a sample on: cos and sin, turned sample by sample.
class Carrier {
 public:
  Carrier(std::int64_t sample, int hz, int sampleRateHz) {
    // Reduced to a whole turn first, so that the phase stays exact however far the sample.
    const double turn = std::fmod(static_cast<double>(sample) * hz, static_cast<double>(sampleRateHz));
    const double phase = 2 * std::numbers::pi * turn / sampleRateHz;
    cos_ = std::cos(phase);
    sin_ = std::sin(phase);
    const double step = 2 * std::numbers::pi * hz / sampleRateHz;
    stepCos_ = std::cos(step);
    stepSin_ = std::sin(step);
  }
  double cos() const { return cos_; }
  double sin() const { return sin_; }
  void next() {
    const double c = cos_ * stepCos_ - sin_ * stepSin_;
    sin_ = sin_ * stepCos_ + cos_ * stepSin_;
    cos_ = c;
  }

 private:
  double cos_ = 1, sin_ = 0, stepCos_ = 1, stepSin_ = 0;
};

// The band noise's two low-pass processes, their points taken once each.
class NoisePoints {
 public:
  explicit NoisePoints(std::uint64_t seed) : seed_(seed) {}
  // In phase and in quadrature at a position counted in points.
  std::pair<double, double> at(double position) {
    const auto point = static_cast<std::int64_t>(std::floor(position));
    if (point != point_) {
      point_ = point;
      inPhase_ = {gaussianOf(hashOf(seed_, NOISE_IN_PHASE, point)), gaussianOf(hashOf(seed_, NOISE_IN_PHASE, point + 1))};
      quadrature_ = {gaussianOf(hashOf(seed_, NOISE_QUADRATURE, point)),
                     gaussianOf(hashOf(seed_, NOISE_QUADRATURE, point + 1))};
    }
    const double within = position - static_cast<double>(point);
    return {inPhase_.first + (inPhase_.second - inPhase_.first) * within,
            quadrature_.first + (quadrature_.second - quadrature_.first) * within};
  }

 private:
  std::uint64_t seed_;
  std::int64_t point_ = std::numeric_limits<std::int64_t>::min();
  std::pair<double, double> inPhase_, quadrature_;
};

}  // namespace

void BandConditions::apply(std::int64_t firstSample, int sampleRateHz, float amplitude, int toneHz,
                           std::span<float> out) const {
  const BandConditionsSettings& s = settings_;
  if (toneHz <= 0) toneHz = s.startToneHz;
  const double signalPower = static_cast<double>(amplitude) * amplitude / 2;
  const double noiseScale =
      s.snrDb ? std::sqrt(signalPower / std::pow(10.0, *s.snrDb / 10) / (NOISE_SHARE_IN_BAND * LINEAR_JOIN_POWER))
              : 0;
  // The sum stays within full scale, as a receiver's gain control keeps it: the wanted
  // signal, the second station at its loudest and the noise's peaks (four times its rms)
  // are scaled into it together, so that their levels against each other stay as asked;
  // what still goes beyond it now and then (a static crash, a rarer noise peak) is
  // clipped, never left to wrap round in a sound device's 16-bit samples.
  const double noiseRms = noiseScale * std::sqrt(LINEAR_JOIN_POWER);
  const double loudest = amplitude * (1 + (s.secondStation ? s.secondStation->level : 0)) + 4 * noiseRms;
  const double gain = loudest > 1 ? 1 / loudest : 1;
  NoisePoints noise(s.seed);
  for (std::size_t pieceStart = 0; pieceStart < out.size(); pieceStart += PIECE) {
    const std::size_t length = std::min(PIECE, out.size() - pieceStart);
    const std::int64_t first = firstSample + static_cast<std::int64_t>(pieceStart);
    const double firstSeconds = static_cast<double>(first) / sampleRateHz;
    const double lastSeconds = static_cast<double>(first + static_cast<std::int64_t>(length)) / sampleRateHz;
    std::span<float> piece = out.subspan(pieceStart, length);
    if (s.fading) {
      const double from = fadingGain(first, sampleRateHz);
      const double to = fadingGain(first + static_cast<std::int64_t>(length), sampleRateHz);
      for (std::size_t i = 0; i < length; ++i)
        piece[i] = static_cast<float>(piece[i] * (from + (to - from) * static_cast<double>(i) / length));
    }
    if (s.snrDb) {
      Carrier carrier(first, toneHz, sampleRateHz);
      for (std::size_t i = 0; i < length; ++i) {
        const auto [inPhase, quadrature] =
            noise.at(static_cast<double>(first + static_cast<std::int64_t>(i)) / sampleRateHz * NOISE_BAND_HZ);
        piece[i] += static_cast<float>(noiseScale * (inPhase * carrier.cos() - quadrature * carrier.sin()));
        carrier.next();
      }
    }
    if (s.secondStation) {
      const SecondStation& station = *s.secondStation;
      // It comes and goes: a slow drift of its own, down to a sixth of its level.
      const double comesAndGoes = 0.58 + 0.42 * smoothRandom(s.seed, SECOND_STATION_FADING, firstSeconds, 7.7);
      if (secondStationKeying(station, firstSeconds) > 0 || secondStationKeying(station, lastSeconds) > 0 ||
          secondStationKeying(station, (firstSeconds + lastSeconds) / 2) > 0) {
        Carrier carrier(first, toneHz + station.offsetHz, sampleRateHz);
        for (std::size_t i = 0; i < length; ++i) {
          const double seconds = static_cast<double>(first + static_cast<std::int64_t>(i)) / sampleRateHz;
          piece[i] += static_cast<float>(amplitude * station.level * comesAndGoes *
                                         secondStationKeying(station, seconds) * carrier.sin());
          carrier.next();
        }
      }
    }
    if (s.staticCrashes && crashUnderWay(s.seed, firstSeconds, lastSeconds)) {
      for (std::size_t i = 0; i < length; ++i) {
        const std::int64_t sample = first + static_cast<std::int64_t>(i);
        piece[i] += static_cast<float>(amplitude * staticAt(s.seed, static_cast<double>(sample) / sampleRateHz, sample));
      }
    }
    for (float& sample : piece) sample = static_cast<float>(std::clamp(sample * gain, -1.0, 1.0));
  }
}

}  // namespace tonwick
