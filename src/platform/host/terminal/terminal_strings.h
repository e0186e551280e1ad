// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// The terminal description's strings, for what the program writes itself (around curses,
// and from a signal handler). Each is passed through tputs(), which carries out the
// padding marks some descriptions put in them ("$<5>" in vt100's): written as they stand,
// they would show on the screen. Valid while curses has a terminal loaded.

// A string capability as the description has it, padding marks and parameters included,
// or the empty text when it has none.
std::string capabilityText(const char* name);
// A string capability without parameters, ready to write, or the empty text.
std::string capability(const char* name);
// The cursor to the start of a row (counted from 0), or the empty text.
std::string cursorToRow(int row);
// Scrolling over the terminal's first `rows` rows (the cursor goes home), or the empty text.
std::string scrollingRegion(int rows);

}  // namespace tonwick
