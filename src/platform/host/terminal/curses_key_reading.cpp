// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/curses_key_reading.h"

#include <string>

#include "platform/host/terminal/key_mapping.h"

// After our own headers: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace tonwick {
namespace {

void teachKeySequences() {
  for (const KeySequence& key : xtermKeySequences()) {
    // The description's own sequence for the key may carry a code of curses' choosing.
    if (!key.terminfoName.empty()) {
      const char* own = tigetstr(key.terminfoName.c_str());
      if (own != nullptr && own != reinterpret_cast<const char*>(-1) && *own != '\0') {
        define_key(own, key.keyCode);
      }
    }
    // Never override a sequence the description gives another meaning.
    if (key_defined(key.sequence.c_str()) == 0) define_key(key.sequence.c_str(), key.keyCode);
  }
}

}  // namespace

void setUpCursesKeyReading(int escapeDelayMs) {
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(escapeDelayMs);
  teachKeySequences();
}

CursesInput cursesInputOfKeyCode(int keyCode) {
  if (keyCode <= KEY_MAX) return CursesInput::key(keyCode);
  const char* name = keyname(keyCode);
  return CursesInput::key(keyCode, name != nullptr ? name : "");
}

}  // namespace tonwick
