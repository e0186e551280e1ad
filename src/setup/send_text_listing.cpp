// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/send_text_listing.h"

#include "practice/practice_screen.h"
#include "setup/prompts.h"

namespace tonwick {
namespace {
// Prints a chosen text file to the send window line by line; this one number ties the open, the
// end test, the reads and the close to the same file.
constexpr int SEND_FILE_NUMBER = 1;
}

void listSendText(ProgramState& state) {
  Console& console = state.platform.console;
  TextFiles& files = state.platform.files;
  console.clearWindow();
  drawHeader(state);
  console.moveCursor(5, 1);
  console.printText("ENTER SEND TEXT FILE NAME (???.TXT)");
  // An empty answer keeps the stored name, which is then opened.
  promptText(console, state.settings.sendFileName);
  files.openTextFile(state.settings.sendFileName, SEND_FILE_NUMBER);
  while (!files.atEndOfFile(SEND_FILE_NUMBER)) console.printText(files.readTextLine(SEND_FILE_NUMBER), true);
  files.closeTextFile(SEND_FILE_NUMBER);
}

}  // namespace tonwick
