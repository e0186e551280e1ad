// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/time/clock_service.h"

namespace tonwick {

float ClockService::readClock() {
  keyboard_.stepBoundary();
  const TimeOfDay t = clock_.timeOfDay();
  const double hundredths = ((t.hours * 60.0 + t.minutes) * 60.0 + t.seconds) * 100.0 + t.hundredths;
  return static_cast<float>(hundredths / 100.0);
}

int ClockService::secondsOfTimeOfDay() {
  keyboard_.stepBoundary();
  const TimeOfDay t = clock_.timeOfDay();
  // The time-of-day text rounds to the nearest second and shows its last two digits.
  int seconds = t.seconds + (t.hundredths >= 50 ? 1 : 0);
  return seconds % 60;
}

Nanos ClockService::now() {
  keyboard_.stepBoundary();
  return clock_.now();
}

}  // namespace tonwick
