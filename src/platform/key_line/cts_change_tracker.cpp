// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_line/cts_change_tracker.h"

#include <algorithm>

namespace tonwick {

CtsChangeTracker::CtsChangeTracker(std::optional<long> transitions, bool ctsOn)
    : reportedOn_(ctsOn), accounted_(transitions.value_or(0)) {}

KeyLineStatus CtsChangeTracker::update(Nanos now, std::optional<long> transitions, bool ctsOn) {
  KeyLineStatus status = transitions ? updateFromCounter(now, *transitions, ctsOn) : updateFromState(ctsOn);
  if (firstUpdate_ && ctsOn) status.ctsChanged = true;
  firstUpdate_ = false;
  return status;
}

KeyLineStatus CtsChangeTracker::updateFromState(bool ctsOn) {
  const bool changed = ctsOn != reportedOn_;
  reportedOn_ = ctsOn;
  return {changed, ctsOn};
}

KeyLineStatus CtsChangeTracker::updateFromCounter(Nanos now, long transitions, bool ctsOn) {
  bool changed = false;
  if (ctsOn != reportedOn_) {
    // An odd number of transitions: the count if it already holds them, else one more
    // than it shows, the one the state is ahead by.
    long taken = std::max(accounted_ + 1, transitions);
    if ((taken - accounted_) % 2 == 0) ++taken;
    accounted_ = taken;
    changed = true;
  } else if (const long pairs = (transitions - accounted_) / 2; pairs > 0) {
    accounted_ += 2 * pairs;
    changed = true;
  }
  reportedOn_ = ctsOn;

  if (transitions == accounted_) {
    disagreeingSince_.reset();
  } else if (!disagreeingSince_) {
    disagreeingSince_ = now;
  } else if (now - *disagreeingSince_ >= MAX_DRIVER_LAG) {
    accounted_ = transitions;
    disagreeingSince_.reset();
  }
  return {changed, ctsOn};
}

}  // namespace tonwick
