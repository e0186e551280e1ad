// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/mode_set_up.h"

#include <string>

#include "alphabet/morse_alphabet.h"
#include "records/speed_limits.h"
#include "setup/focused_picks.h"
#include "setup/main_menu.h"
#include "setup/prompts.h"

namespace tonwick {
namespace {

// Asks the questions of the chosen practice mode and leaves the answers in the settings and the
// practice state. setUpMode finds the mode, names its source, resets the flags of the last run,
// asks what that source needs, prepares the focused picks, opens a file if characters come from
// one, and ends with the speeds. The order counts, since later steps read what earlier ones
// stored. The Koch, speed and file name questions are also used by trainers that bypass setUpMode.
constexpr const char* CHARACTER_SET_LINES[] = {
    "  1  Letters  A-Z only",
    "  2  Numbers  0-9 added",
    "  3  Punctuations  . , ? / added",
    "  4  Prosigns  BT AR SK added",
    "  5  Prosigns  CT AS HH KN BK SN added (not in FCC test)",
    "  6  Everything  Punctuation and Diacritical added",
};

void printLine(Console& console, std::string_view text) { console.printText(text, true); }

void seedFromTimeOfDay(Platform& platform) {
  platform.random.seedRandom(platform.clock.secondsOfTimeOfDay());
}

bool isYes(const std::string& answer) { return answer == "y" || answer == "Y"; }

void askUserString(ProgramState& state) {
  Console& console = state.platform.console;
  PracticeState& practice = state.practice;
  printLine(console, "");
  console.printText("Enter user string");
  promptText(console, state.settings.userString);
  // The pick string is a copy for this run; the settings keep the answer itself. With stringSource
  // at 1, setUpMode opens no file.
  practice.pickString = state.settings.userString;
  practice.stringSource = 1;
  practice.pickCount = static_cast<float>(practice.pickString.size());
  printLine(console, "");
  console.printText("Repeat characters twice (y/N)");
  promptText(console, state.settings.repeatAnswer);
  // The two flags are opposites: sending a character twice cannot go with avoiding repeats. Any
  // answer but y or Y leaves repeats avoided.
  practice.repeatTwice = 0;
  practice.avoidRepeat = 1;
  if (isYes(state.settings.repeatAnswer)) {
    practice.repeatTwice = 1;
    practice.avoidRepeat = 0;
  }
}


void askCharacterSet(ProgramState& state) {
  Console& console = state.platform.console;
  printLine(console, "");
  for (const char* line : CHARACTER_SET_LINES) printLine(console, line);
  do {
    console.printText("Enter menu number (1-6)");
    promptNumber(console, state.settings.characterSetChoice);
  } while (!isMenuAnswer(state.settings.characterSetChoice, 1, 6));
  // The loop has made the choice a whole number from 1 to 6, so the index runs from 0 to 5.
  state.practice.setSize = static_cast<float>(
      CHARACTER_SET_SIZES[static_cast<std::size_t>(state.settings.characterSetChoice) - 1]);
}

// The characters a focused run weighs: the random set's or the Koch characters; none for
// the other sources, whose picks stay the classic ones.
void focusPicks(ProgramState& state, const PracticeMode& mode) {
  PracticeState& practice = state.practice;
  if (mode.source == CharacterSource::KochString) {
    // The Koch question accepts no count below 2, so the string has a last character; it is the
    // newest one learnt.
    prepareFocusedPicks(state, practice.pickString, practice.pickString.back());
  } else if (mode.source == CharacterSource::RandomSet) {
    // The set is the first setSize entries of the symbol table, so the order of that table decides
    // which characters a set size takes in.
    std::string set;
    for (int i = 0; i < static_cast<int>(practice.setSize); ++i)
      set += state.symbols.entries[static_cast<std::size_t>(i)].symbol;
    prepareFocusedPicks(state, set, 0);
  } else {
    // Weights left from an earlier focused run would otherwise still be there for this one.
    practice.focusWeights.clear();
  }
}

// Quietly, as the header shows the speeds used.
void keepWithinSpeedLimits(float& wpm) {
  if (wpm > HIGHEST_WPM) wpm = HIGHEST_WPM;
  // Written as a negated test so that NaN, which fails every comparison, ends at the lowest speed
  // along with zero and negative numbers.
  if (!(wpm > 0)) wpm = LOWEST_WPM;
}

// The practice source's name, with the question or the seeding that comes before the
// questions all sources share.
void nameSource(ProgramState& state, CharacterSource source) {
  Platform& platform = state.platform;
  PracticeState& practice = state.practice;
  switch (source) {
    case CharacterSource::RandomSet:
      // setUpMode compares this very text to recognise the random set, and seeds the generator
      // there instead of here.
      practice.sourceName = "random";
      break;
    case CharacterSource::UserString:
    case CharacterSource::KochString:
      // The user string and the Koch characters share this name; stringSource, set by their own
      // questions, keeps it from being opened as a file.
      practice.sourceName = "user";
      seedFromTimeOfDay(platform);
      break;
    case CharacterSource::Keyboard:
      practice.sourceName = "con";
      break;
    case CharacterSource::TextFile:
      askPracticeFileName(state);
      break;
    case CharacterSource::CallSigns:  // the trainers have set-ups of their own
    case CharacterSource::EchoWords:
    case CharacterSource::None:
      break;
  }
}



}  // namespace

void askKochCount(ProgramState& state) {
  Console& console = state.platform.console;
  PracticeState& practice = state.practice;
  printLine(console, "");
  do {
    printLine(console, std::string("Koch = ").append(KOCH_ORDER));
    // Read downwards, the two rows of digits give the count that ends at the character above: 02
    // stands under the second character, 43 under the last.
    printLine(console, "        000000001111111111222222222233333333334444");
    printLine(console, "        234567890123456789012345678901234567890123");
    printLine(console, "");
    console.printText("Enter number of Koch characters (2-43)");
    promptNumber(console, state.settings.kochCount);
  } while (!isMenuAnswer(state.settings.kochCount, 2, 43));
  // The lessons build on each other: 5 takes the first five characters of the Koch order, 6 the
  // same five and one more.
  practice.pickString = std::string(KOCH_ORDER).substr(0, static_cast<std::size_t>(state.settings.kochCount));
  printLine(console, "Characters = " + practice.pickString);
  practice.stringSource = 1;
  practice.pickCount = state.settings.kochCount;
}

void askSpeeds(ProgramState& state) {
  Console& console = state.platform.console;
  TrainerSettings& settings = state.settings;
  printLine(console, "");
  printLine(console, " (50 wpm maximum)");
  printLine(console, "");
  console.printText("Overall wpm ");
  promptNumber(console, settings.overallWpm);
  keepWithinSpeedLimits(settings.overallWpm);
  printLine(console, "");
  console.printText("Character wpm ");
  promptNumber(console, settings.characterWpm);
  keepWithinSpeedLimits(settings.characterWpm);
  // Characters are not sent slower than the overall speed: 20 overall with 15 for characters
  // becomes 20 for both. Both are already within the limits here, so the result is too.
  if (settings.characterWpm < settings.overallWpm) settings.characterWpm = settings.overallWpm;
}

void askPracticeFileName(ProgramState& state) {
  Console& console = state.platform.console;
  printLine(console, "");
  console.printText("Enter file name ");
  promptText(console, state.settings.practiceFileName);
  state.practice.sourceName = state.settings.practiceFileName;
}

ModeRun setUpMode(ProgramState& state) {
  Platform& platform = state.platform;
  PracticeState& practice = state.practice;
  const PracticeMode* mode = practiceModeOfMenuChoice(state.settings.menuChoice);
  if (mode == nullptr) return ModeRun::EndOfProgram;
  practice.mode = mode;
  // The other kinds of run leave before any question, with only the mode stored.
  if (mode->run != ModeRun::PracticeLoop) return mode->run;

  nameSource(state, mode->source);
  practice.randomSource = practice.sourceName == "random" ? 1 : 0;
  if (practice.randomSource == 1) seedFromTimeOfDay(platform);
  // These are the start values for each run; they must be set before the questions below, which
  // overwrite them for a user string or Koch characters.
  practice.avoidRepeat = 1;
  practice.repeatTwice = 0;
  practice.stringSource = 0;

  if (mode->source == CharacterSource::UserString) askUserString(state);
  if (mode->source == CharacterSource::KochString) askKochCount(state);
  if (practice.randomSource == 1) askCharacterSet(state);
  // Must follow the questions, as it reads the pick string or the set size they stored.
  focusPicks(state, *mode);
  // What remains is the keyboard, under the name "con", and the text file.
  if (practice.stringSource == 0 && practice.randomSource == 0)
    platform.files.openTextFile(practice.sourceName, 1);

  askSpeeds(state);
  return ModeRun::PracticeLoop;
}

}  // namespace tonwick
