// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/normal_screen.h"

#include <curses.h>
#include <term.h>

#include <cstdio>

namespace tonwick {
namespace {

// The loaded description's own text of a string capability, or null when it has none.
char* loadedCapability(const char* name) {
  char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return nullptr;
  return value;
}

}  // namespace

void keepToNormalScreen() {
  char* enter = loadedCapability("smcup");
  char* leave = loadedCapability("rmcup");
  if (enter == nullptr) return;
  // The switch went out with curses' first refresh; the switch back follows it (putp()
  // writes through standard output's buffer), and the normal screen is cleared in full by
  // the next refresh. Leaving the alternate screen puts back the cursor where the shell
  // had it, while curses takes it to be at home: it is sent there, or the clearing would
  // begin on the shell's last row and leave the rows above it standing.
  if (leave != nullptr) {
    putp(leave);
    if (char* home = loadedCapability("home")) {
      putp(home);
    } else if (char* address = loadedCapability("cup")) {
      putp(tiparm(address, 0, 0));
    }
    std::fflush(stdout);
  }
  clearok(curscr, TRUE);
  // curses reads the capabilities from the loaded description whenever it needs them, so
  // empty texts keep it on the normal screen from now on (after a stop, and at the end).
  enter[0] = '\0';
  if (leave != nullptr) leave[0] = '\0';
}

}  // namespace tonwick
