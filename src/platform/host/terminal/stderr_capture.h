// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

namespace tonwick {

// While alive, standard error (descriptor 2) goes into a file in memory, so that library
// messages (the sound system's above all) neither scribble over the screen nor block their
// writers, and no thread has to stand by to empty a pipe. On destruction descriptor 2 is
// put back and what was caught is written to it.
class StderrCapture {
 public:
  StderrCapture();
  ~StderrCapture();
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // The original standard error, for writing past the capture (crash messages).
  int originalDescriptor() const { return savedDescriptor_; }

  // For a crash handler, once the terminal is restored: writes what every live capture holds,
  // the earliest text first, to the standard error the outermost one took over, so that the
  // last words of a dying program (a failed check, the terminate handler's line) are seen.
  // Only calls that are safe in a signal handler.
  static void showCaughtTextOnCrash();

  // Beyond this much, further writes fail and are dropped: a library repeating itself for
  // hours must not take the memory with it.
  static constexpr std::size_t KEPT_BYTES = 1 << 20;
  // Less room than this at the end, and the text that came after may have been refused.
  static constexpr std::size_t ROOM_FOR_A_MESSAGE = 4096;

 private:
  int savedDescriptor_ = -1;
  int captureDescriptor_ = -1;
};

}  // namespace tonwick
