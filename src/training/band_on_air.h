// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/program_state.h"

namespace tonwick {

// While it lives, a practice run or a trainer is on the air: its sound passes through the
// band conditions the options ask for (noise, fading, a second station, static), seeded
// from the clock, and the player sends with a human fist when asked. Before and after, at
// the menu and in the dialogues, the sound is clean and the output idle. With no option it
// does nothing.
class BandOnAir {
 public:
  explicit BandOnAir(ProgramState& state);
  ~BandOnAir();
  BandOnAir(const BandOnAir&) = delete;
  BandOnAir& operator=(const BandOnAir&) = delete;

  // The learner's own sidetone is heard clean, not through the band: the echo trainer
  // takes the band away while the learner keys and gives it back for its next word.
  void pause();
  void resume();

 private:
  ProgramState& state_;
  const BandConditions* conditions_ = nullptr;
};

}  // namespace tonwick
