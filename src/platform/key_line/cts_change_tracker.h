// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "platform/key_line.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

// Turns what a serial driver shows of CTS into the key line's status, so that each real
// change is reported exactly once.
//
// A driver shows two things: the live state (TIOCMGET) and, where it keeps one, a count of
// transitions (TIOCGICOUNT). They need not move together. A USB adapter answers the state
// with a live request while its counter moves only when the next status packet arrives, up
// to its latency timer later (the state leads); another driver may count a transition a
// moment before it shows the new state (the counter leads). Comparing each with its last
// read reports one change twice. Instead:
// - a state that differs from the one last reported is a change, at once, whatever the
//   counter says; the transition it stands for is taken as counted;
// - with the state unchanged, only a counter that has moved by two or more beyond what has
//   been taken as counted is a change: a press and release (or release and press) that fell
//   between two reads. A lone count is a transition whose state has not shown yet, or the
//   late count of one already reported; it waits for the state.
// Where the driver keeps no counter, a press and release between two reads is lost: the
// state alone cannot show it.
//
// Counter and state that still disagree after MAX_DRIVER_LAG are taken as they are from
// then on (a transition counted around the moment the port was opened, a driver that
// merges or drops counts), so that one stray count cannot hide later presses.
class CtsChangeTracker {
 public:
  // Longer than the longest latency timer of a USB serial adapter (255 ms).
  static constexpr Nanos MAX_DRIVER_LAG = 300'000'000;

  // transitions: the driver's count (none where it keeps no counter), read before ctsOn.
  CtsChangeTracker(std::optional<long> transitions, bool ctsOn);

  // One status read: the counter (read first) and the state (read after it) at time now.
  // The first update reports a key that is already closed as a change: CTS rose with RTS.
  KeyLineStatus update(Nanos now, std::optional<long> transitions, bool ctsOn);

 private:
  KeyLineStatus updateFromState(bool ctsOn);
  KeyLineStatus updateFromCounter(Nanos now, long transitions, bool ctsOn);

  bool reportedOn_;
  bool firstUpdate_ = true;
  // The transitions taken as reported; with the counter, its difference from the count is
  // what the driver has not yet settled.
  long accounted_;
  std::optional<Nanos> disagreeingSince_;
};

}  // namespace tonwick
