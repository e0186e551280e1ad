// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/numbers/seeded_draws.h"
#include "platform/platform.h"
#include "platform/sound/band_conditions.h"
#include "records/band_options.h"
#include "records/copy_record.h"
#include "records/element_weights.h"
#include "records/hand_key_options.h"
#include "records/practice_state.h"
#include "records/run_scoring_options.h"
#include "records/symbol_table.h"
#include "records/timing_plan.h"
#include "records/practice_modes.h"
#include "records/trainer_settings.h"

namespace tonwick {

// The program's state: its records and the platform it runs on.
struct ProgramState {
  explicit ProgramState(Platform& platform) : platform(platform) {}

  Platform& platform;
  TrainerSettings settings;
  ElementWeights weights;
  SymbolTable symbols;
  TimingPlan plan;
  PracticeState practice;
  HandKeyOptions handKey;  // from the command line
  const PracticeMode* trainer = nullptr;  // entered by its option; none: the menu
  BandOptions band;                       // the band conditions asked for
  // While a run is on the air: the conditions its sound passes through (kept for the
  // program's life, since an audio thread may still be rendering with one) and the fist.
  std::vector<std::unique_ptr<BandConditions>> bandConditions;
  std::optional<SeededDraws> fist;
  RunScoringOptions scoring;
  CopyRecord copyRecord;   // the last run, while runs are scored
  std::string logFailure;  // why the run log could not be written; told after the end
  // Run first thing for every character the player sends (the practice screen refreshes
  // its elapsed time there).
  std::function<void()> characterStarts;
};

}  // namespace tonwick
