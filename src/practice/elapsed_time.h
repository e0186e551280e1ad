// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

struct ElapsedTime {
  float minutes = 0;
  float seconds = 0;
};

inline constexpr float SECONDS_PER_DAY = 86400;

// The time of a run from its start, both read as seconds since midnight, in whole minutes
// and the seconds left over. A run that has passed midnight keeps counting up.
ElapsedTime elapsedSince(float startSeconds, float nowSeconds);

}  // namespace tonwick
