// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/element_durations.h"

namespace tonwick {

// Works in double and rounds each length once, on storing.
ElementDurations elementDurations(const TimingPlan& plan, const ElementWeights& weights) {
  const double ditUnit = plan.ditUnit;
  const double spacingUnit = plan.spacingUnit;
  ElementDurations durations;
  durations.dit = static_cast<float>(ditUnit + plan.markExtra);
  durations.dah = static_cast<float>(double{plan.dahBase} + plan.markExtra);
  durations.elementGap = static_cast<float>(ditUnit + plan.elementGapExtra);
  // One dit unit comes off because the element gap after the last mark already supplies it: with
  // both units 2 and characterSpace 3, this gives 0 + 2 * 2 = 4.
  durations.characterGap =
      static_cast<float>((spacingUnit - ditUnit) + (double{weights.characterSpace} - 1) * spacingUnit);
  durations.wordGap = static_cast<float>((double{weights.wordSpace} - weights.characterSpace) * spacingUnit);
  return durations;
}

}  // namespace tonwick
