// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace tonwick {

// The band conditions of the command line, for practice runs and the trainers; none given,
// the sound is the clean classic tone.
struct BandOptions {
  std::optional<double> snrDb;  // --snr: band noise, the signal this many dB above it
  bool fading = false;          // --qsb
  bool secondStation = false;   // --qrm
  bool staticCrashes = false;   // --qrn
  bool humanFist = false;       // --fist
  // --band-seed: the conditions drawn from this instead of the clock, the same every run.
  std::optional<std::uint64_t> seed = std::nullopt;

  // Whether the band adds sound of its own to the wanted signal (all but the fist).
  bool addsSound() const { return snrDb || fading || secondStation || staticCrashes; }
  bool any() const { return addsSound() || humanFist; }
};

}  // namespace tonwick
