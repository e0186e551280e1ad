// SPDX-License-Identifier: GPL-3.0-or-later
// Any sequence of printing, window, cursor and colour calls on the console, with any text
// and any arguments: the printing position stays on the screen, rows outside the text
// window and row 25 are never written, every call is presented at once, and a refused
// argument is the fatal "Illegal function call" (the sequence ends there, as the program does).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "fuzz/fuzz_input.h"
#include "platform/errors/fatal_error.h"
#include "platform/keys/keyboard.h"
#include "platform/screen/console.h"
#include "platform/screen/screen_model.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sound/tone_service.h"

namespace {

using tonwick::ScreenModel;

// Keeps the last frame the console presented.
class LastFrame final : public tonwick::Display {
 public:
  void present(const ScreenModel& screen) override { frame = screen; }
  void beep() override {}
  ScreenModel frame;
};

struct ConsoleOnSimDevices {
  tonwick::SimClock clock;
  tonwick::SimKeyInput keys{clock};
  LastFrame display;
  tonwick::SimAudioOutput audio{clock};
  tonwick::Keyboard keyboard{keys, clock};
  tonwick::ToneService tone{clock, audio, keyboard};
  tonwick::Console console{keyboard, display, tone};
};

bool rowAllowed(const ScreenModel& screen, int row) {
  return (row >= screen.windowTop() && row <= screen.windowBottom()) || row == tonwick::SCREEN_ROWS;
}

void checkPosition(const ScreenModel& screen) {
  const tonwick::PrintingPosition position = screen.printingPosition();
  if (!rowAllowed(screen, position.row)) std::abort();
  if (position.column < 1 || position.column > tonwick::SCREEN_COLUMNS + 1) std::abort();
  if (!rowAllowed(screen, screen.cursorRow())) std::abort();
  if (screen.cursorColumn() < 1 || screen.cursorColumn() > tonwick::SCREEN_COLUMNS) std::abort();
}

// Rows the window does not hold, row 25 apart, are the same before and after.
void checkRowsOutsideWindow(const ScreenModel& before, const ScreenModel& after) {
  for (int row = 1; row < tonwick::SCREEN_ROWS; ++row) {
    if (!rowAllowed(after, row) && before.rowText(row) != after.rowText(row)) std::abort();
  }
}

std::optional<int> maybeInt(tonwick::fuzz::FuzzInput& input, int first, int last) {
  if (input.byte() & 1) return std::nullopt;
  return input.intFrom(first, last);
}

// One call chosen by the input. Arguments come mostly from just around the valid range,
// sometimes from anywhere. Answers whether it may change the text window.
bool oneCall(tonwick::fuzz::FuzzInput& input, tonwick::Console& console) {
  switch (input.byte() % 14) {
    case 0:
      console.printText(input.text(), input.byte() & 1);
      return false;
    case 1:
      console.printNumber(input.anyFloat(), input.byte() & 1);
      return false;
    case 2: {
      const std::string_view pattern = input.text(40);
      console.printWithTemplate(pattern, {input.anyFloat(), input.anyFloat()});
      return false;
    }
    case 3:
      console.tabToColumn(input.byte() & 1 ? input.anyInt() : input.intFrom(-3, 170));
      return false;
    case 4:
      console.endLine();
      return false;
    case 5:
      console.writeCharacters(input.text());
      return false;
    case 6:
      console.clearWindow();
      return false;
    case 7:
      console.setTextWindow(input.intFrom(-1, 27), input.intFrom(-1, 27));
      return true;
    case 8:
      console.resetTextWindow();
      return true;
    case 9:
      console.moveCursor(maybeInt(input, -1, 27), maybeInt(input, -1, 82));
      return false;
    case 10:
      console.setCursorShape(input.intFrom(-1, 2), maybeInt(input, -2, 33), maybeInt(input, -2, 33));
      return false;
    case 11:
      console.setColours(input.intFrom(-1, 33), input.intFrom(-1, 17));
      return false;
    case 12: {
      // A position taken and put back changes nothing.
      const ScreenModel before = console.screen();
      console.restorePrintingPosition(console.printingPosition());
      if (!(console.screen() == before)) std::abort();
      return false;
    }
    default:
      console.restorePrintingPosition({input.intFrom(-1, 27), input.intFrom(-1, 83)});
      return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ConsoleOnSimDevices rig;
  tonwick::fuzz::FuzzInput input(data, size);
  try {
    while (!input.empty()) {
      const ScreenModel before = rig.console.screen();
      const bool movesWindow = oneCall(input, rig.console);
      const ScreenModel& after = rig.console.screen();
      checkPosition(after);
      if (!movesWindow) checkRowsOutsideWindow(before, after);
      // What the program printed is what the display shows, at once.
      if (!(rig.display.frame == after)) std::abort();
    }
  } catch (const tonwick::FatalError& error) {
    if (error.message() != "Illegal function call" && error.message() != "Overflow") std::abort();
  }
  return 0;
}
