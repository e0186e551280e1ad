// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/keys/keyboard.h"
#include "platform/screen/console.h"
#include "platform/screen/screen_model.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sound/tone_service.h"

namespace tonwick::testing {

// Keeps every frame the console presents, so a test can look at the screen as it stood
// in the middle of a call (while a line is being typed, say).
class FrameRecorder final : public Display {
 public:
  void present(const ScreenModel& screen) override { frames.push_back(screen); }
  void beep() override { ++beeps; }

  std::vector<ScreenModel> frames;
  int beeps = 0;
};

// The console alone on simulated devices, without the rest of the program.
struct ConsoleRig {
  SimClock clock;
  SimKeyInput keys{clock};
  FrameRecorder display;
  SimAudioOutput audio{clock};
  Keyboard keyboard{keys, clock};
  ToneService tone{clock, audio, keyboard};
  Console console{keyboard, display, tone};

  const ScreenModel& screen() const { return console.screen(); }

  static std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
  }
  // One row of a screen, blanks at its end dropped.
  static std::string rowOf(const ScreenModel& screen, int row) {
    return withoutTrailingBlanks(screen.rowText(row));
  }
  std::string row(int row) const { return rowOf(screen(), row); }
};

}  // namespace tonwick::testing
