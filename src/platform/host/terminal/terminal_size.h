// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tonwick {

class HostClock;

// A terminal's size in character cells.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size the kernel reports for standard output, or nothing when it does not know.
std::optional<TerminalSize> kernelTerminalSize();

// Whether the 80 x 25 screen fits.
bool fits(TerminalSize size);

// What covers a terminal too small for the screen: "Terminal too small: tonwick needs 80 x 25,
// this one is 80 x 24".
std::string tooSmallNotice(TerminalSize size);

// Why the program did not start: "terminal too small: 80 x 25 needed, this one is 80 x 24".
std::string tooSmallReason(TerminalSize size);

// The window resize request (xterm's window operation 8) for at least the screen's size,
// keeping whatever the terminal has beyond it: "\033[8;25;80t" at 80 x 24.
std::string growRequest(TerminalSize size);

// Returns once standard input and output are a terminal on which the screen fits, before
// anything else is shown. A terminal that opens smaller (80 x 24 is the default of many) is
// asked to grow, and its size judged once it has settled (some report a passing size while
// they open); where it does not grow, the notice covers it until the user makes it larger,
// as it does while the program runs. Throws std::runtime_error with the reason when there
// is no terminal, or when the user ends the program at the notice (Esc or Ctrl-C), and
// TerminationRequested for a signal that ends it there.
void awaitFittingTerminal(HostClock& clock);

}  // namespace tonwick
