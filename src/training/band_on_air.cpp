// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/band_on_air.h"

#include "training/second_station.h"

namespace tonwick {

// Puts sound on the air for the life of one object. One seed, from the options or else the clock,
// serves both the fist and the band. Without an option that adds sound the constructor stops
// early, so conditions_ stays null and pause and resume do nothing.
BandOnAir::BandOnAir(ProgramState& state) : state_(state) {
  const BandOptions& band = state.band;
  if (!band.any()) return;
  const std::uint64_t seed = band.seed.value_or(static_cast<std::uint64_t>(state.platform.clock.now()));
  if (band.humanFist) state.fist.emplace(seed ^ 0xF157ULL);
  if (!band.addsSound()) return;
  BandConditionsSettings settings;
  settings.snrDb = band.snrDb;
  settings.fading = band.fading;
  settings.staticCrashes = band.staticCrashes;
  settings.seed = seed;
  settings.startToneHz = static_cast<int>(state.settings.toneHz);
  if (band.secondStation) settings.secondStation = secondStationOfRun(state.symbols, seed).station;
  state.bandConditions.push_back(std::make_unique<BandConditions>(std::move(settings)));
  // The state owns the conditions; this plain pointer lets resume attach them again after a pause.
  conditions_ = state.bandConditions.back().get();
  resume();
}

BandOnAir::~BandOnAir() {
  state_.fist.reset();
  pause();
}

void BandOnAir::pause() {
  if (conditions_ != nullptr) state_.platform.tone.setBandConditions(nullptr);
}

void BandOnAir::resume() {
  if (conditions_ != nullptr) state_.platform.tone.setBandConditions(conditions_);
}

}  // namespace tonwick
