// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/compute_timing_plan.h"
#include "platform/errors/fatal_error.h"
#include "platform/numbers/single_precision.h"

namespace tonwick {
namespace {

// A standard word of 50 dit units lasts 60 s at one word per minute; its 31 units of marks
// and inner gaps take 37.2 s of it. The constant is the single nearest to 37.2.
constexpr float WORD_SECONDS = 60;
constexpr float WORD_CHARACTER_SECONDS = 37.2f;
// One dit unit at one word per minute, in ToneUnits (about 1.204 s).
constexpr float DIT_UNITS_AT_ONE_WPM = 21.25f;

// Each step is worked out in double and rounded to single when it is stored, so later
// steps see the stored values. A division by zero is the floating-point fault the program
// reports (0 / 0 is an invalid operation, reported as an overflow), never a silent
// infinity in a duration.
float storedQuotient(double dividend, double divisor) {
  if (divisor == 0) raiseFatal(dividend == 0 ? "Overflow" : "Division by zero");
  return toSingle(dividend / divisor);
}

}  // namespace

void computeTimingPlan(TrainerSettings& settings, const ElementWeights& weights, TimingPlan& plan) {
  if (settings.characterWpm < settings.overallWpm) settings.characterWpm = settings.overallWpm;
  const double s = settings.overallWpm;
  const double c = settings.characterWpm;

  plan.plainSpacing = storedQuotient(WORD_SECONDS * c - WORD_CHARACTER_SECONDS * c, c * c);
  plan.stretchedSpacing = storedQuotient(WORD_SECONDS * c - WORD_CHARACTER_SECONDS * s, c * s);
  plan.stretchRatio = storedQuotient(plan.stretchedSpacing, plan.plainSpacing);
  // Without stretching the ratio is exactly 1, whatever the rounding of the spacings.
  if (s >= c) plan.stretchRatio = 1;

  plan.ditUnit = storedQuotient(DIT_UNITS_AT_ONE_WPM * double(settings.speedAdjust), c);
  plan.markExtra = toSingle((double(weights.markWeight) - 1) * plan.ditUnit);
  plan.elementGapExtra = toSingle((double(weights.elementSpace) - 1) * plan.ditUnit);
  plan.dahBase = toSingle(double(weights.dahLength) * plan.ditUnit);
  plan.spacingUnit = toSingle(double(plan.ditUnit) * plan.stretchRatio);
}

}  // namespace tonwick
