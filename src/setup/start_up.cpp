// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/start_up.h"

#include "alphabet/morse_alphabet.h"
#include "setup/default_settings.h"
#include "setup/element_weights_file.h"
#include "setup/prompts.h"

namespace tonwick {
namespace {

// The timing model needs a positive factor. The factor lengthens every duration, and a
// tone request lasts at most 65535 units: above this factor a word gap at 1 wpm (the
// shipped weights' 7 - 3 = 4 spacing units of 21.25 units each at factor 1) would pass
// it, 65535 / 85 = 771. Answers outside ask again.
constexpr float LONGEST_TONE_UNITS = 65535;
constexpr float WORD_GAP_UNITS_AT_ONE_WPM = 4 * 21.25f;
constexpr float LARGEST_SPEED_ADJUST = LONGEST_TONE_UNITS / WORD_GAP_UNITS_AT_ONE_WPM;

void printLine(Console& console, std::string_view text) { console.printText(text, true); }

}  // namespace

void startUp(ProgramState& state) {
  Console& console = state.platform.console;
  TrainerSettings& settings = state.settings;

  console.clearWindow();
  console.hideKeyLabels();
  printLine(console, "");
  printLine(console, "   Tonwick v4.6");
  printLine(console, "   26 April 2004");
  printLine(console, "");
  printLine(console, "   Press 'ENTER' key to enter [ ] bracketed defaults");
  printLine(console, "   Press 'Esc' key to go back to main menu");
  printLine(console, "");

  const TrainerSettings startValues;
  settings.speedAdjust = startValues.speedAdjust;
  printLine(console, "   ( 1.00 for PARIS code standard )");
  printLine(console, "   ( 0.84 for CODEZ or CODEX, 16% faster )");
  do {
    console.printText("Cw speed adjust");
    promptNumber(console, settings.speedAdjust);
  } while (!(settings.speedAdjust > 0 && settings.speedAdjust <= LARGEST_SPEED_ADJUST));

  settings.colourAnswer = startValues.colourAnswer;
  printLine(console, "");
  console.printText("Do you have a color monitor (y/N)");
  promptText(console, settings.colourAnswer);
  if (!settings.colourAnswer.empty() &&
      (settings.colourAnswer[0] == 'Y' || settings.colourAnswer[0] == 'y')) {
    console.setColours(7, 1);
    console.clearWindow();
  }

  loadElementWeights(state.platform.files, state.weights);
  buildSymbolTable(state.symbols);
  defaultSettings(state.settings);
}

}  // namespace tonwick
