// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/screen/screen_model.h"

namespace tonwick {

// How the terminal shows the cursor: hidden, normal, or the large block of insert mode.
enum class CursorStyle { Hidden, Normal, Block };

// The shape's scan lines are those of a character cell of up to 16 lines: a shape that
// starts below the cell leaves no mark, one that starts in the cell's upper half is large.
CursorStyle cursorStyleOf(const ScreenModel& screen);

}  // namespace tonwick
