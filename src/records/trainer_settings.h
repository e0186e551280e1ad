// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// The user's settings. They live as long as the program runs; each dialogue answer
// replaces its field at once, so the last answer is the next default.
struct TrainerSettings {
  float speedAdjust = 1;
  std::string colourAnswer = "Y";
  float overallWpm = 5;
  float characterWpm = 15;
  float toneHz = 750;
  std::string userString = "UV4DB6";
  std::string repeatAnswer = "N";
  std::string practiceFileName = "PARIS.TXT";
  float menuChoice = 1;
  float kochCount = 2;
  float characterSetChoice = 4;
  std::string sendFileName = "SEND1.TXT";
};

}  // namespace tonwick
