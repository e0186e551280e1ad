#pragma once

#include "alphabet/symbol_table.h"
#include "keying/hand_key_options.h"
#include "platform/platform.h"
#include "practice/practice_state.h"
#include "sender/player.h"
#include "sender/timing_plan.h"
#include "setup/element_weights.h"
#include "setup/trainer_settings.h"

namespace tonwick {

// The program's state: its records, the platform it runs on, and the player that sends
// with the records' current values.
struct ProgramState {
  explicit ProgramState(Platform& platform) : platform(platform) {}

  Platform& platform;
  TrainerSettings settings;
  ElementWeights weights;
  SymbolTable symbols;
  TimingPlan plan;
  PracticeState practice;
  HandKeyOptions handKey;  // from the command line
  Player player{platform.keyboard, platform.tone, settings, weights, symbols, plan};
};

}  // namespace tonwick
