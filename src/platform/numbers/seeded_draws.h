// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tonwick {

// The trainers' own random draws (SplitMix64): a whole 64-bit seed, so that a session
// seeded from the clock differs from every other, and the same sequence on every host, so
// that a test seed gives the same calls everywhere. The classic groups keep the program's
// own generator.
class SeededDraws {
 public:
  explicit SeededDraws(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in 0 .. count - 1; the bias of the remainder is below 2^-40 for the counts used.
  int below(int count) { return static_cast<int>(next() % static_cast<std::uint64_t>(count)); }
  // True with the given chance in 0 .. 1.
  bool chance(double probability) { return static_cast<double>(next() >> 11) * 0x1.0p-53 < probability; }

 private:
  std::uint64_t state_;
};

}  // namespace tonwick
