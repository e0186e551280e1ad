// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "records/element_weights.h"
#include "records/timing_plan.h"

namespace tonwick {

// The five requests the player makes, in ToneUnits, from the plan and weights as they
// stand now. Each is computed as written and stored in single precision.
struct ElementDurations {
  float dit = 0;           // ditUnit + markExtra
  float dah = 0;           // dahBase + markExtra
  float elementGap = 0;    // ditUnit + elementGapExtra
  float characterGap = 0;  // tops the element gap after a character up to w4 spacing units
  float wordGap = 0;       // (w5 - w4) spacing units on top of a character gap
};

ElementDurations elementDurations(const TimingPlan& plan, const ElementWeights& weights);

}  // namespace tonwick
