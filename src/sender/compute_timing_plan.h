// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/element_weights.h"
#include "records/timing_plan.h"
#include "records/trainer_settings.h"

namespace tonwick {

// Turns the speeds, the speed adjust and the mark and element weights into the durations
// the player sends with (Farnsworth spacing when the character speed is the higher one).
// Raises a character speed below the overall speed to it, in the settings too.
void computeTimingPlan(TrainerSettings& settings, const ElementWeights& weights, TimingPlan& plan);

}  // namespace tonwick
