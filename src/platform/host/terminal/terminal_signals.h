// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace tonwick {

class HostClock;

// The signal handling of the terminal's lifetime. Handlers only note what came and wake
// the clock, so the program sees it at its next key read:
// - SIGINT (an outside `kill -INT`; the keyboard's Ctrl-C arrives as a key) is Ctrl-Break;
// - SIGTERM and SIGHUP ask the program to end, unwinding so the terminal is restored;
//   SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM and SIGPIPE too, unless they were ignored at start;
// - SIGWINCH is a resize;
// - SIGSEGV, SIGBUS, SIGFPE and SIGABRT put the terminal back by the async-signal-safe
//   means left (the saved terminal modes and a reset sequence) and then die as they would
//   have.
// SIGTSTP is left to curses, which leaves the screen before the stop and redraws after.
// Only one may exist at a time; the previous handlers come back on destruction.
class TerminalSignals {
 public:
  // Saves the modes of terminalDescriptor as they are now (before curses changes them).
  TerminalSignals(HostClock& clock, int terminalDescriptor);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // The bytes a crash writes to standard output to show the cursor, reset the attributes
  // and put the shell's prompt below the screen. Longer sequences are cut.
  void setRestoreSequence(std::string_view sequence);

  // The signal that asked the program to end, or 0.
  int terminationSignal() const;
  // Whether a SIGINT came since the last call.
  bool takeInterrupt();
  // Whether the window size changed since the last call.
  bool takeResize();
};

}  // namespace tonwick
