// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/keys/keyboard.h"

namespace tonwick {

// The random generator: uniform in [0, 1), reproducible from its seed, starting from a
// fixed state so that draws before the first seeding repeat from run to run.
class RandomService {
 public:
  explicit RandomService(Keyboard& keyboard) : keyboard_(keyboard) {}

  void seedRandom(double seed);
  float nextRandom();

 private:
  Keyboard& keyboard_;
  std::uint64_t state_ = 0x853C49E6748FEA9BULL;
};

}  // namespace tonwick
