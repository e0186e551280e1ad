// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "support/sim_rig.h"

namespace tonwick::testing {

// A practice run without the dialogues: the state as start-up leaves it (weights
// 1 3 1 3 7, the symbol table, 750 Hz, 5 and 15 wpm, colours 7 on 0), the source set
// as a mode set-up would set it, then the practice screen and the loop called directly.
class PracticeRig : public SimRig {
 public:
  PracticeRig();

  void useRandomSource(float setSize);
  void useStringSource(std::string_view pickString, bool repeatTwice);
  void useFile(std::string_view contents);
  void useKeyboard();

  enum class Ended { Returned, Idle, Stopped };
  // Runs the action until it returns, waits with nothing left to happen, or virtual time
  // reaches the time given to clock.stopAt.
  Ended runUntilDone(const std::function<void()>& action);
  // setUpPracticeScreen, then runPractice.
  Ended runPracticeSession();

  const Cell& cell(int row, int column) const { return platform.console.screen().cell(row, column); }

 private:
  // The menu answer and the run's mode, as the main menu and the mode set-up leave them.
  void useMode(int menuNumber);
};

// The attribute of foreground fg (0-31) on background bg (0-7) as the console writes it.
constexpr std::uint8_t attributeOf(int fg, int bg) {
  return static_cast<std::uint8_t>((fg >= 16 ? 0x80 : 0) | ((bg & 7) << 4) | (fg & 15));
}

}  // namespace tonwick::testing
