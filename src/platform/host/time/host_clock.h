// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

#include "platform/devices.h"

namespace tonwick {

// The wall clock and the program's one way of waiting: a ppoll() on the terminal's input
// and on a wake-up pipe, so that a waiting program sleeps until a key, a wake() or its
// deadline, whichever comes first.
class HostClock final : public Clock {
 public:
  // inputDescriptor is the terminal's input (normally STDIN_FILENO); it is not owned.
  explicit HostClock(int inputDescriptor);
  ~HostClock() override;
  HostClock(const HostClock&) = delete;
  HostClock& operator=(const HostClock&) = delete;

  Nanos now() override;
  TimeOfDay timeOfDay() override;
  void waitUntil(Nanos deadline) override;
  // Waits as waitUntil does, and also ends when the descriptor has data or its end (a
  // pipe whose writer is slow): reading a file never blocks the program.
  void waitUntilReadable(int descriptor, Nanos deadline);
  // Thread-safe and async-signal-safe: signal handlers and the audio thread call it.
  void wake() override;

 private:
  void wait(Nanos deadline, int extraDescriptor);
  void drainWakePipe();

  int inputDescriptor_;
  // Once the input reports a hang-up or an error it would stay ready for ever; it is then
  // no longer watched, so that waiting never turns into spinning.
  bool inputUsable_ = true;
  int wakeReadDescriptor_ = -1;
  int wakeWriteDescriptor_ = -1;
};

}  // namespace tonwick
