// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/time/sleeping_clock.h"

#include <chrono>
#include <ctime>

namespace tonwick {

// Sleeps on a condition variable against steady_clock, so deadlines must be built from now(), not
// from the wall time that timeOfDay() reads.
Nanos SleepingClock::now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

TimeOfDay SleepingClock::timeOfDay() {
  timespec wall{};
  clock_gettime(CLOCK_REALTIME, &wall);
  tm local{};
  localtime_r(&wall.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(wall.tv_nsec / 10'000'000)};
}

void SleepingClock::waitUntil(Nanos deadline) {
  std::unique_lock lock(mutex_);
  const auto until = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(deadline));
  woken_.wait_until(lock, until, [this] { return wakeRequested_; });
  // Clearing the flag under the lock uses up the request: a wake() made before the wait ends it at
  // once, and several of them count as one.
  wakeRequested_ = false;
}

void SleepingClock::wake() {
  {
    std::lock_guard lock(mutex_);
    wakeRequested_ = true;
  }
  woken_.notify_one();
}

}  // namespace tonwick
