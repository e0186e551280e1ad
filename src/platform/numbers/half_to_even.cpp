// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/numbers/half_to_even.h"

#include <cmath>

namespace tonwick {

// Decides by the distance above the floor, for negative values too.
double roundHalfToEven(double value) {
  const double below = std::floor(value);
  const double fraction = value - below;
  if (fraction > 0.5) return below + 1.0;
  if (fraction < 0.5) return below;
  // At -2.5 the floor -3 is odd, giving -2.
  return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

}  // namespace tonwick
