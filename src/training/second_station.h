// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/sound/band_conditions.h"
#include "records/symbol_table.h"

namespace tonwick {

// A neighbour on the band: plausible traffic (calls, reports, names, the words of a
// contact) at a speed of its own, between 14 and 28 wpm, with pauses of a few seconds
// between its overs, 100 to 600 Hz above or below the wanted signal and about as loud.
// Drawn from the seed; its text too, so that a test can read it back.
struct SecondStationPlan {
  SecondStation station;
  std::string text;  // what it sends in one cycle, overs separated by " / "
  double wpm = 0;
};

SecondStationPlan planSecondStation(const SymbolTable& symbols, std::uint64_t seed);
// The second station of a run whose band is drawn from runSeed.
SecondStationPlan secondStationOfRun(const SymbolTable& symbols, std::uint64_t runSeed);

}  // namespace tonwick
