// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/default_settings.h"

namespace tonwick {

void defaultSettings(TrainerSettings& settings) {
  // The record's initialisers are the start values; only these ten are reset here.
  const TrainerSettings start;
  settings.overallWpm = start.overallWpm;
  settings.characterWpm = start.characterWpm;
  settings.toneHz = start.toneHz;
  settings.userString = start.userString;
  settings.repeatAnswer = start.repeatAnswer;
  settings.practiceFileName = start.practiceFileName;
  settings.menuChoice = start.menuChoice;
  settings.kochCount = start.kochCount;
  settings.characterSetChoice = start.characterSetChoice;
  settings.sendFileName = start.sendFileName;
}

}  // namespace tonwick
