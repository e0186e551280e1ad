// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/devices.h"

namespace tonwick {

// A wall clock with no input to watch: waitUntil sleeps until the deadline or a wake().
// For benchmarks and host tests that have no terminal.
class SleepingClock final : public Clock {
 public:
  Nanos now() override;
  TimeOfDay timeOfDay() override;
  void waitUntil(Nanos deadline) override;
  void wake() override;

 private:
  std::mutex mutex_;
  std::condition_variable woken_;
  bool wakeRequested_ = false;
};

}  // namespace tonwick
