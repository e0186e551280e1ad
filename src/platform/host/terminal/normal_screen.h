// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The trainer draws on the terminal's normal screen, not on the alternate one, so that its
// last screen (the menu, a fatal report) stays readable in the terminal after the end. To
// be called after curses' first refresh: it leaves the alternate screen that curses has
// switched to and keeps curses from switching again (at a stop and a continue, and at the
// end).
void keepToNormalScreen();

}  // namespace tonwick
