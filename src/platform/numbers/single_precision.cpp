// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/single_precision.h"

#include <cmath>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

// Halfway between the largest single and the next power of two: from here on, rounding
// to nearest (ties to even) gives infinity.
constexpr double SINGLE_OVERFLOW_LIMIT = 0x1.ffffffp127;

}  // namespace

float toSingle(double value) {
  if (!(std::fabs(value) < SINGLE_OVERFLOW_LIMIT)) raiseFatal("Overflow");
  return static_cast<float>(value);
}

}  // namespace tonwick
