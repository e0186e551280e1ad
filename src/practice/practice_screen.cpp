// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/practice_screen.h"

#include <string>

#include "platform/screen/number_form.h"
#include "practice/elapsed_time.h"
#include "practice/send_window_excursion.h"
#include "records/screen_areas.h"
#include "sender/compute_timing_plan.h"

namespace tonwick {
namespace {

constexpr const char* HELP_LINE = "    Esc for menu, Ctrl-Break to quit, F9 to pause.";
constexpr int ELAPSED_TIME_COLUMN = 55;

const std::string DIVIDER(80, '-');

// Characters 25 and 24 of the console are the down and up arrows.
void printLegend(Console& console) {
  console.tabToColumn(5);
  console.printText("F1\x19, F2\x18");
  console.tabToColumn(31);
  console.printText("F3\x19, F4\x18");
  console.tabToColumn(56);
  console.printText("F5\x19, F6\x18", true);
}

void printSetting(Console& console, int column, const char* label, float value) {
  console.moveCursor(HEADER_TOP_ROW, column);
  console.printText(label);
  console.printNumber(value);
}

}  // namespace

void setUpPracticeScreen(ProgramState& state) {
  Console& console = state.platform.console;
  // A sound server that has come back, or a device plugged in again, plays this run.
  state.platform.tone.startOfRun();
  console.clearWindow();
  // Row 1 stays blank until the header is drawn.
  console.printText("", true);
  printLegend(console);
  console.printText(HELP_LINE, true);
  console.printText(DIVIDER);
  console.moveCursor(DIVIDER_ROW, 1);
  console.printText(DIVIDER);
  console.moveCursor(SEND_WINDOW_TOP_ROW, 1);
  armLiveControls(state);
  state.characterStarts = [&state] { showElapsedTime(state); };
  computeTimingPlan(state.settings, state.weights, state.plan);
  drawHeader(state);
}

void drawHeader(ProgramState& state) {
  Console& console = state.platform.console;
  SendWindowExcursion excursion(state.platform);
  console.setTextWindow(HEADER_TOP_ROW, HEADER_BOTTOM_ROW);
  // Each row is overwritten from column 1 rather than ended, so the window never scrolls
  // and row 4 keeps its divider.
  for (int row = HEADER_TOP_ROW; row <= ELAPSED_TIME_ROW; ++row) {
    console.moveCursor(row, 1);
    console.printText(blanks(80));
  }
  printSetting(console, 5, "freq: ", state.settings.toneHz);
  printSetting(console, 30, " wpm: ", state.settings.overallWpm);
  printSetting(console, 55, " cwpm:", state.settings.characterWpm);
  console.moveCursor(HEADER_TOP_ROW + 1, 1);
  printLegend(console);
  console.printText(HELP_LINE);
  excursion.returnToSendWindow();
}

void showElapsedTime(ProgramState& state) {
  Console& console = state.platform.console;
  const ElapsedTime elapsed = elapsedSince(state.practice.startTime, state.platform.clock.readClock());
  SendWindowExcursion excursion(state.platform);
  console.setTextWindow(ELAPSED_TIME_ROW, ELAPSED_TIME_ROW);
  console.moveCursor(ELAPSED_TIME_ROW, ELAPSED_TIME_COLUMN);
  console.printWithTemplate("##:##.#", {elapsed.minutes, elapsed.seconds});
  console.printText(" MIN:SEC");
  excursion.returnToSendWindow();
}

}  // namespace tonwick
