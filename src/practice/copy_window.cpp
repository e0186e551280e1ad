// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_window.h"

#include <algorithm>
#include <string>

#include "platform/keys/key_press.h"
#include "practice/copy_notes.h"
#include "practice/send_window_excursion.h"
#include "records/screen_areas.h"

namespace tonwick {
namespace {

// Scan lines 30 and 31 lie below the character cell: the cursor is on but shows no mark.
constexpr int COPY_CURSOR_START_LINE = 30;
constexpr int COPY_CURSOR_STOP_LINE = 31;

const std::string ESC_KEY(1, KEY_ESC);
const std::string BACKSPACE_KEY(1, KEY_BACKSPACE);
const std::string ENTER_KEY(1, KEY_ENTER);

// One key of the copy; answers false for Esc, which ends the handling at once.
bool handleCopyKey(ProgramState& state, const std::string& key) {
  PracticeState& practice = state.practice;
  Console& console = state.platform.console;
  if (key == ESC_KEY) return false;
  if (state.scoring.active()) noteCopyKey(state.copyRecord, key);
  if (key == BACKSPACE_KEY) {
    // The erasing happens when the step ends, and only for a backspace that came last.
    practice.lastKeyWasBackspace = 1;
    practice.copyCount = std::max(practice.copyCount - 1, 1);
  } else {
    practice.lastKeyWasBackspace = 0;
    console.printText(key);
    ++practice.copyCount;
  }
  if (key == ENTER_KEY) practice.copyCount = 1;
  if (copyLineEnds(practice.copyCount)) console.endLine();
  return true;
}

}  // namespace

bool copyWindowStep(ProgramState& state) {
  Console& console = state.platform.console;
  PracticeState& practice = state.practice;
  std::string key = console.readKeyNoWait();
  if (key.empty()) return false;

  SendWindowExcursion excursion(state.platform);
  console.setTextWindow(COPY_WINDOW_TOP_ROW, COPY_WINDOW_BOTTOM_ROW);
  console.moveCursor(practice.copyRow, practice.copyColumn);
  console.setCursorShape(1, COPY_CURSOR_START_LINE, COPY_CURSOR_STOP_LINE);
  bool escape = false;
  while (!key.empty()) {
    if (!handleCopyKey(state, key)) {
      escape = true;
      break;
    }
    key = console.readKeyNoWait();
  }

  // The blank marks where typing goes on and erases what stood there, the character
  // left of a backspace among them; the next step types over it.
  practice.copyColumn = console.cursorColumn();
  if (practice.lastKeyWasBackspace == 1) {
    if (practice.copyColumn > COPY_WINDOW_FIRST_COLUMN && state.scoring.active())
      noteCopyErased(state.copyRecord);
    practice.copyColumn = std::max(practice.copyColumn - 1, COPY_WINDOW_FIRST_COLUMN);
  }
  practice.copyRow = console.cursorRow();
  console.moveCursor(practice.copyRow, practice.copyColumn);
  console.printText(" ");
  excursion.returnToSendWindow();
  return escape;
}

}  // namespace tonwick
