// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_clock.h"

#include <algorithm>

namespace tonwick {
namespace {
constexpr Nanos NANOS_PER_DAY = 86'400'000'000'000;
}

// The LL factor makes the sum 64-bit before it is scaled to nanoseconds; a hundredth is 10,000,000
// of them.
SimClock::SimClock(TimeOfDay startOfDay)
    : startOfDayNanos_(((startOfDay.hours * 60LL + startOfDay.minutes) * 60 + startOfDay.seconds) *
                           1'000'000'000LL +
                       startOfDay.hundredths * 10'000'000LL) {}

TimeOfDay SimClock::timeOfDay() {
  // The remainder makes the time of day start again at midnight, while now_ keeps growing.
  const Nanos sinceMidnight = (startOfDayNanos_ + now_) % NANOS_PER_DAY;
  const long long hundredths = sinceMidnight / 10'000'000;
  return {static_cast<int>(hundredths / 360000), static_cast<int>(hundredths / 6000 % 60),
          static_cast<int>(hundredths / 100 % 60), static_cast<int>(hundredths % 100)};
}

std::optional<Nanos> SimClock::nextEvent() const {
  std::optional<Nanos> next;
  for (const SimEventSource* source : sources_) {
    if (auto t = source->nextEventAfter(now_)) next = next ? std::min(*next, *t) : *t;
  }
  return next;
}

// May return before the deadline, at an event, so a caller that needs the full time must wait
// again.
void SimClock::waitUntil(Nanos deadline) {
  if (deadline <= now_) return;
  const std::optional<Nanos> event = nextEvent();
  Nanos target = event ? std::min(deadline, *event) : deadline;
  if (event) lastActivity_ = std::max(lastActivity_, std::min(*event, target));
  // With the 60 s limit and the last activity at 5 s, a wait until 65 s passes; one until 66 s
  // stops at 65 s and throws.
  if (!event && target > lastActivity_ + idleLimit_) {
    // advance() may already have moved time past the limit; max keeps the clock from going back.
    now_ = std::max(now_, lastActivity_ + idleLimit_);
    throw SimulationIdle();
  }
  if (target > stopAt_) {
    now_ = stopAt_;
    throw SimulationStopped();
  }
  now_ = target;
}

}  // namespace tonwick
