// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/devices.h"

namespace tonwick {

// Something in the simulation that happens at a virtual time (a scripted key, a key-line
// change), so that a wait ends there instead of sleeping past it.
class SimEventSource {
 public:
  virtual ~SimEventSource() = default;
  // The first scripted time after `now`, if any.
  virtual std::optional<Nanos> nextEventAfter(Nanos now) const = 0;
};

// The program waited with nothing scripted left to happen: the scenario has run to its end.
class SimulationIdle : public std::runtime_error {
 public:
  SimulationIdle() : std::runtime_error("simulation idle: nothing left to happen") {}
};

// Virtual time reached the stop time a test asked for.
class SimulationStopped : public std::runtime_error {
 public:
  SimulationStopped() : std::runtime_error("simulation stopped at the requested time") {}
};

// Virtual time: it advances only when the program waits, jumping to the deadline or to
// the next scripted event, whichever comes first. A run is the same every time.
class SimClock final : public Clock {
 public:
  explicit SimClock(TimeOfDay startOfDay = {10, 0, 0, 0});

  Nanos now() override { return now_; }
  TimeOfDay timeOfDay() override;
  void waitUntil(Nanos deadline) override;
  void wake() override {}

  void addEventSource(const SimEventSource& source) { sources_.push_back(&source); }
  // Waiting more than this past the last scripted event counts as idle.
  void setIdleLimit(Nanos limit) { idleLimit_ = limit; }
  // A wait that would pass this time stops the simulation there.
  void stopAt(Nanos time) { stopAt_ = time; }
  // Moves time on by itself, as if the program had been busy.
  void advance(Nanos duration) { now_ += duration; }

 private:
  std::optional<Nanos> nextEvent() const;

  Nanos now_ = 0;
  Nanos startOfDayNanos_ = 0;
  Nanos idleLimit_ = 60'000'000'000;
  Nanos stopAt_ = std::numeric_limits<Nanos>::max();
  Nanos lastActivity_ = 0;
  std::vector<const SimEventSource*> sources_;
};

}  // namespace tonwick
