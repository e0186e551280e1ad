// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/host/terminal/escape_sequence_reading.h"

namespace tonwick {

// The curses side of reading keys, for the screen curses has current: the terminal backend
// and the key fuzz target set curses up alike, so what is fuzzed is what users type into.

// Raw input (Ctrl-C as byte 3, Ctrl-Z and Ctrl-S as keys too), no echo, Enter as a carriage
// return, the keypad's keys decoded, reads that never wait, and the xterm sequences the
// description may lack taught to curses. An escape sequence may take escapeDelayMs to
// arrive whole.
void setUpCursesKeyReading(int escapeDelayMs);

// A key code wget_wch handed over; keys of the description's extended entries (Alt-Up as
// kUP3), which curses numbers as it loads them, with their names.
CursesInput cursesInputOfKeyCode(int keyCode);

}  // namespace tonwick
