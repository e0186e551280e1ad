// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/default_settings.h"

#include <gtest/gtest.h>

namespace tonwick {
namespace {

// Gives twelve settings values that differ from the start values, calls defaultSettings and
// compares them all. Because the values differ beforehand, a field that the call forgets to reset
// shows up as a failure. The speed adjustment and the colour answer must come through unchanged,
// so a reset during the program does not undo what was answered at start-up.
TEST(DefaultSettings, GivesTheTenDialogueSettingsTheirStartValuesAndLeavesTheStartUpAnswers) {
  TrainerSettings settings;
  settings.speedAdjust = 0.84f;
  settings.colourAnswer = "N";
  settings.overallWpm = 13;
  settings.characterWpm = 18;
  settings.toneHz = 600;
  settings.userString = "X";
  settings.repeatAnswer = "Y";
  settings.practiceFileName = "OTHER.TXT";
  settings.menuChoice = 5;
  settings.kochCount = 9;
  settings.characterSetChoice = 2;
  settings.sendFileName = "SEND2.TXT";

  defaultSettings(settings);

  EXPECT_EQ(settings.speedAdjust, 0.84f);
  EXPECT_EQ(settings.colourAnswer, "N");
  EXPECT_EQ(settings.overallWpm, 5);
  EXPECT_EQ(settings.characterWpm, 15);
  EXPECT_EQ(settings.toneHz, 750);
  EXPECT_EQ(settings.userString, "UV4DB6");
  EXPECT_EQ(settings.repeatAnswer, "N");
  EXPECT_EQ(settings.practiceFileName, "PARIS.TXT");
  EXPECT_EQ(settings.menuChoice, 1);
  EXPECT_EQ(settings.kochCount, 2);
  EXPECT_EQ(settings.characterSetChoice, 4);
  EXPECT_EQ(settings.sendFileName, "SEND1.TXT");
}

}  // namespace
}  // namespace tonwick
