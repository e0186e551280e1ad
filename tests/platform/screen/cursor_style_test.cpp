// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/cursor_style.h"

#include <gtest/gtest.h>

namespace tonwick {
namespace {

TEST(CursorStyle, ShapesOfTheCharacterCell) {
  struct Case {
    int visible;
    int start;
    int stop;
    bool shownForInput;
    CursorStyle expected;
  };
  const Case cases[] = {
      {0, 0, 0, false, CursorStyle::Hidden},  // start-up: hidden
      {0, 0, 0, true, CursorStyle::Normal},   // the line entry shows it
      {1, 30, 31, false, CursorStyle::Hidden},  // below the cell: no mark
      {0, 30, 31, true, CursorStyle::Hidden},   // and it stays so for later entries
      {0, 4, 7, true, CursorStyle::Block},      // insert mode
      {1, 6, 7, false, CursorStyle::Normal},
  };
  for (const Case& c : cases) {
    ScreenModel screen;
    screen.setCursorShape(c.visible, c.start, c.stop);
    screen.setCursorShownForInput(c.shownForInput);
    EXPECT_EQ(cursorStyleOf(screen), c.expected) << c.visible << " " << c.start << "-" << c.stop;
  }
}

}  // namespace
}  // namespace tonwick
