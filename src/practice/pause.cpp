// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/pause.h"

#include <string>

#include "practice/send_window_excursion.h"
#include "records/screen_areas.h"

namespace tonwick {
namespace {

constexpr int BANNER_COLUMN = 23;
constexpr const char* BANNER = " Press any key to continue ";
constexpr int BANNER_WIDTH = 27;
constexpr int BLINKING_BLACK = 16;
constexpr int LIGHT_GREY = 7;
constexpr int BLUE = 1;

}  // namespace

void pausePractice(ProgramState& state) {
  Console& console = state.platform.console;
  SendWindowExcursion excursion(state.platform);
  console.setTextWindow(HEADER_TOP_ROW, HEADER_BOTTOM_ROW);
  console.moveCursor(HEADER_BOTTOM_ROW, BANNER_COLUMN);
  console.setColours(BLINKING_BLACK, LIGHT_GREY);
  console.printText(BANNER);
  // The keyboard's own wait sleeps until input arrives; the key it returns is the one
  // that ends the pause and goes nowhere else.
  state.platform.keyboard.waitForKey();
  console.moveCursor(HEADER_BOTTOM_ROW, BANNER_COLUMN);
  console.setColours(LIGHT_GREY, BLUE);
  console.printText(std::string(BANNER_WIDTH, '-'));
  excursion.returnToSendWindow();
}

}  // namespace tonwick
