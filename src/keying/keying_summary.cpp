// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_summary.h"

#include <string>

namespace tonwick {
namespace {

constexpr const char* INDENT = "   ";

}  // namespace

void printKeyingTiming(Console& console, const KeyingTiming& timing) {
  for (const std::string& line : timingLines(timing)) console.printText(INDENT + line, true);
  const std::vector<std::string> advice = timingAdvice(timing);
  // With no advice the blank line is left out too, so the output ends right after the timing
  // lines.
  if (advice.empty()) return;
  console.endLine();
  for (const std::string& line : advice) console.printText(INDENT + line, true);
}

void showKeyingSummary(ProgramState& state, const KeyingTiming& timing) {
  Console& console = state.platform.console;
  console.resetTextWindow();
  console.clearWindow();
  console.endLine();
  // Two C strings cannot be added, so one side has to be a std::string first.
  console.printText(std::string(INDENT) + "Your keying", true);
  console.endLine();
  printKeyingTiming(console, timing);
  console.endLine();
  console.printText(std::string(INDENT) + "Press any key for the menu");
  // Keys typed before the prompt appeared are dropped; otherwise one of them could end the wait at
  // once, before the timing is read.
  state.platform.keyboard.discardTypeAhead();
  state.platform.keyboard.waitForKey();
}

}  // namespace tonwick
