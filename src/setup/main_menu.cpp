// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/main_menu.h"

#include <cmath>

#include "setup/prompts.h"

namespace tonwick {
namespace {

constexpr const char* MAIN_MENU_LINES[] = {
    "  1  Random", "  2  User characters", "  3  Keyboard", "  4  File name",
    "  5  Koch",   "  6  Manual Key Sending", "  7  End program",
};

}  // namespace

bool isMenuAnswer(float answer, int first, int last) {
  return answer >= static_cast<float>(first) && answer <= static_cast<float>(last) && std::floor(answer) == answer;
}

void restartAtMenu(ProgramState& state) {
  Platform& platform = state.platform;
  platform.console.resetTextWindow();
  platform.console.clearWindow();
  PracticeState& practice = state.practice;
  practice.copyRow = 16;
  practice.copyColumn = 1;
  practice.copyCount = 1;
  practice.groupChars = 0;
  practice.groupsOnLine = 0;
  platform.files.closeTextFile(1);

  do {
    platform.console.endLine();
    for (const char* line : MAIN_MENU_LINES) platform.console.printText(line, true);
    platform.console.printText("Enter menu number (1-7)");
    promptNumber(platform.console, state.settings.menuChoice);
  } while (!isMenuAnswer(state.settings.menuChoice, 1, 7));
}

}  // namespace tonwick
