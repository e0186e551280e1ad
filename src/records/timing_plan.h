// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// Durations of the current speeds; spacings in seconds, the rest in ToneUnits.
struct TimingPlan {
  float plainSpacing = 0;
  float stretchedSpacing = 0;
  float stretchRatio = 0;
  float ditUnit = 0;
  float markExtra = 0;
  float elementGapExtra = 0;
  float dahBase = 0;
  float spacingUnit = 0;
};

}  // namespace tonwick
