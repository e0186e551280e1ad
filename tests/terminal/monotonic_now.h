// SPDX-License-Identifier: GPL-3.0-or-later
// The monotonic clock in nanoseconds, as the program's own clock reads it, for the test
// helpers that play keys to the real program in real time.
#pragma once

#include <ctime>

inline long long monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
