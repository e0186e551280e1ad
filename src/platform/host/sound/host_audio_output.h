// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

#include "platform/devices.h"

namespace tonwick {

// The sound system could not give us a working output; the text says why.
class AudioUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A sound device output of the host. It may stop working while the program runs (the
// device unplugged, the sound server gone); the tone timeline then runs on from the wall
// clock, silently, and the program says so after it ends.
class HostAudioOutput : public AudioOutput {
 public:
  // Empty while the sound plays; once it has stopped, why, in one line.
  virtual std::string stoppedReason() = 0;
  // Empty unless the device played behind the clock for a while (a suspended or stalled
  // sink) while the run kept its time; then what happened, in one line.
  virtual std::string stallReport() { return {}; }
  // The device as the user would name it, for reports.
  virtual std::string description() const = 0;
};

}  // namespace tonwick
