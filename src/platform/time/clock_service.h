// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/devices.h"
#include "platform/keys/keyboard.h"

namespace tonwick {

// The time of day as the program reads it, and a monotonic time.
class ClockService {
 public:
  ClockService(Clock& clock, Keyboard& keyboard) : clock_(clock), keyboard_(keyboard) {}

  // Seconds since midnight with hundredths, rounded to single precision.
  float readClock();
  // The whole seconds of the time of day, rounded to the nearest second (0-59): the
  // seed of the random generator.
  int secondsOfTimeOfDay();
  // A monotonic time, for the intervals the program times itself (how long the hand key's
  // tone still sounds).
  Nanos now();

 private:
  Clock& clock_;
  Keyboard& keyboard_;
};

}  // namespace tonwick
