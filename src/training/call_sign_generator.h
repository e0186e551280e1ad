// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "platform/numbers/seeded_draws.h"

namespace tonwick {

// Realistic amateur call signs for the call-sign speed test: a prefix of a real country in
// its real shape, the call area digit that country uses, a suffix of one to three letters
// (1x1 to 2x3 forms), now and then a portable or mobile "/P" or "/M". No call repeats within
// one generator's life, so a session never sends the same call twice.
class CallSignGenerator {
 public:
  explicit CallSignGenerator(std::uint64_t seed) : draws_(seed) {}

  std::string nextCall();

 private:
  std::string drawCall();

  SeededDraws draws_;
  std::set<std::string> sent_;
};

}  // namespace tonwick
