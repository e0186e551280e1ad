// SPDX-License-Identifier: GPL-3.0-or-later
// The console's line entry: "? ", the typed line echoed as it is edited, Enter.
//
// The whole entry is one service call: keys are only captured while it reads (an armed
// function key runs its handler after the entry has returned, Ctrl-Break ends the program
// at once), so it works on the screen model directly instead of through the printing
// entry points, each of which would be a step boundary.

#include <string_view>

#include "platform/screen/console.h"
#include "platform/screen/line_echo.h"
#include "platform/screen/line_editor.h"

namespace tonwick {
namespace {

constexpr std::uint8_t BELL = 7;

// Insert mode shows a cursor of half a character cell (scan lines 4-7 of an eight-line
// cell) instead of the program's own shape.
constexpr int INSERT_CURSOR_START_LINE = 4;
constexpr int INSERT_CURSOR_STOP_LINE = 7;

// Shows the cursor while the entry reads keys and gives the program's cursor shape back on
// every way out, Ctrl-Break included.
class EntryCursor {
 public:
  explicit EntryCursor(ScreenModel& screen) : screen_(screen), programShape_(screen.cursorShape()) {
    screen_.setCursorShownForInput(true);
  }
  ~EntryCursor() {
    showInsertMode(false);
    screen_.setCursorShownForInput(false);
  }
  EntryCursor(const EntryCursor&) = delete;
  EntryCursor& operator=(const EntryCursor&) = delete;

  void showInsertMode(bool insertMode) {
    if (insertMode) {
      screen_.setCursorShape(programShape_.visible ? 1 : 0, INSERT_CURSOR_START_LINE,
                             INSERT_CURSOR_STOP_LINE);
    } else {
      screen_.setCursorShape(programShape_.visible ? 1 : 0, programShape_.startLine, programShape_.stopLine);
    }
  }

 private:
  ScreenModel& screen_;
  const CursorShape programShape_;
};

// An item printed without a step boundary: the fit rule, then its characters.
void printItem(ScreenModel& screen, std::string_view text) {
  screen.fitItem(text.size());
  for (char c : text) screen.writeCharacter(static_cast<std::uint8_t>(c));
}

}  // namespace

std::string Console::readLine(const LineCheck& accepts) {
  keyboard_.stepBoundary();
  for (;;) {
    printItem(screen_, "? ");
    std::string line = editLine();
    if (accepts(line)) return line;
    screen_.endLine();
    printItem(screen_, "Redo from start");
    screen_.endLine();
  }
}

std::string Console::editLine() {
  LineEditor editor;
  LineEcho echo(screen_);
  {
    EntryCursor cursor(screen_);
    echo.show(editor.line(), editor.cursor());
    present();
    for (;;) {
      const LineEditor::KeyEffect effect = editor.apply(keyboard_.waitForKey());
      if (effect == LineEditor::KeyEffect::Ended) break;
      if (effect == LineEditor::KeyEffect::Refused) {
        writeOne(BELL);
        continue;
      }
      cursor.showInsertMode(editor.insertMode());
      echo.show(editor.line(), editor.cursor());
      present();
    }
  }
  echo.placeAfter(editor.line().size());
  screen_.endLine();
  present();
  return editor.line();
}

}  // namespace tonwick
