// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/main_menu.h"

#include <cmath>
#include <string>

#include "records/screen_areas.h"
#include "setup/prompts.h"

namespace tonwick {
namespace {

// Brings the program back to its menu. restartAtMenu clears the screen and the last run's counters
// and closes file 1, then shows the menu until isMenuAnswer accepts the number. The answer stays
// in the settings, where setUpMode looks up its mode.
void printMainMenu(Console& console) {
  for (const PracticeMode& mode : PRACTICE_MODES) {
    if (mode.menuNumber == 0) continue;
    console.printText("  " + std::to_string(mode.menuNumber) + "  " + std::string(mode.menuName), true);
  }
  console.printText("Enter menu number (1-" + std::to_string(lastMenuNumber()) + ")");
}

}  // namespace

bool isMenuAnswer(float answer, int first, int last) {
  // NaN fails the range test, and floor turns away fractions: 2.5 is refused between 1 and 6.
  return answer >= static_cast<float>(first) && answer <= static_cast<float>(last) &&
         std::floor(answer) == answer;
}

void restartAtMenu(ProgramState& state) {
  Platform& platform = state.platform;
  platform.console.resetTextWindow();
  platform.console.clearWindow();
  PracticeState& practice = state.practice;
  practice.copyRow = COPY_WINDOW_TOP_ROW;
  practice.copyColumn = COPY_WINDOW_FIRST_COLUMN;
  practice.copyCount = 1;
  practice.groupChars = 0;
  practice.groupsOnLine = 0;
  // File 1 is the number setUpMode opens the next practice source under.
  platform.files.closeTextFile(1);

  do {
    platform.console.endLine();
    printMainMenu(platform.console);
    promptNumber(platform.console, state.settings.menuChoice);
  } while (!isMenuAnswer(state.settings.menuChoice, 1, lastMenuNumber()));
}

}  // namespace tonwick
