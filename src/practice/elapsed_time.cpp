// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/elapsed_time.h"

#include <cmath>

namespace tonwick {

ElapsedTime elapsedSince(float startSeconds, float nowSeconds) {
  float elapsed = nowSeconds - startSeconds;
  // The clock starts again from 0 at midnight; without the day added back the display
  // would jump to a large negative time.
  if (elapsed < 0) elapsed += SECONDS_PER_DAY;
  ElapsedTime time;
  time.minutes = std::floor(elapsed / 60);
  time.seconds = elapsed - time.minutes * 60;
  return time;
}

}  // namespace tonwick
