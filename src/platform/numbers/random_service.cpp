// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/random_service.h"

#include <bit>

namespace tonwick {
namespace {

// splitmix64: small, fast and well mixed, so neighbouring seeds give unrelated sequences.
std::uint64_t splitmix64(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

void RandomService::seedRandom(double seed) {
  keyboard_.stepBoundary();
  state_ = std::bit_cast<std::uint64_t>(seed) ^ 0x853C49E6748FEA9BULL;
}

float RandomService::nextRandom() {
  keyboard_.stepBoundary();
  // 24 random bits fill a single's mantissa exactly, so the result is never 1.
  const std::uint64_t bits = splitmix64(state_) >> 40;
  return static_cast<float>(bits) / 16777216.0f;
}

}  // namespace tonwick
