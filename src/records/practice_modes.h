// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

namespace tonwick {

// What a mode runs once its dialogue is done.
enum class ModeRun {
  PracticeLoop,  // the practice screen, then the practice loop
  HandKey,       // the practice screen, then hand-key practice
  EndOfProgram,
  CallsTest,  // the call sign speed test, its own set-up, screen and result
  EchoTest,   // the echo trainer on the hand key, its own set-up, screen and result
};

// Where a practice run takes its characters from. Each source has its dialogue in the
// mode set-up, its read in the practice loop and its "characters" field in the run log.
enum class CharacterSource {
  None,        // the mode sends no characters of its own
  RandomSet,   // random entries of a character set
  UserString,  // groups drawn from the user's string
  KochString,  // groups drawn from the first characters of the Koch order
  Keyboard,    // the keyboard read as a text file: sent as typed, nothing to copy
  TextFile,    // a text file, until its end
  CallSigns,   // call signs drawn by the call sign generator
  EchoWords,   // Koch groups or the words of a file, as the echo trainer's set-up asks
};

// What the result screen of a scored run shows.
enum class RunResult {
  None,          // the mode is not scored
  Tally,         // the counts, accuracy, speed and the characters most often wrong
  TallyAndKoch,  // and whether the run reached the Koch method's pass mark
  OwnScreen,     // a trainer's own result screen
};

// One mode of the trainer. Everything that differs between modes is read off its row;
// a new mode is a row here plus the files of its own logic.
struct PracticeMode {
  int menuNumber = 0;         // its line in the main menu; 0: not on the menu, entered by an option
  std::string_view menuName;  // the text of that line after the number
  std::string_view logName;   // its name in the run log; empty for a mode that is not scored
  ModeRun run = ModeRun::PracticeLoop;
  CharacterSource source = CharacterSource::None;
  RunResult result = RunResult::None;  // None: never scored, so never logged

  constexpr bool scored() const { return result != RunResult::None; }
};

// The menu lists the rows with a menu number in their order here.
inline constexpr std::array PRACTICE_MODES = {
    PracticeMode{1, "Random", "random", ModeRun::PracticeLoop, CharacterSource::RandomSet, RunResult::Tally},
    PracticeMode{2, "User characters", "user", ModeRun::PracticeLoop, CharacterSource::UserString,
                 RunResult::Tally},
    PracticeMode{3, "Keyboard", "", ModeRun::PracticeLoop, CharacterSource::Keyboard, RunResult::None},
    PracticeMode{4, "File name", "file", ModeRun::PracticeLoop, CharacterSource::TextFile, RunResult::Tally},
    PracticeMode{5, "Koch", "koch", ModeRun::PracticeLoop, CharacterSource::KochString,
                 RunResult::TallyAndKoch},
    PracticeMode{6, "Manual Key Sending", "", ModeRun::HandKey, CharacterSource::None, RunResult::None},
    PracticeMode{7, "End program", "", ModeRun::EndOfProgram, CharacterSource::None, RunResult::None},
    // The trainers beyond the menu, each entered by its option.
    PracticeMode{0, "", "calls", ModeRun::CallsTest, CharacterSource::CallSigns, RunResult::OwnScreen},
    PracticeMode{0, "", "echo", ModeRun::EchoTest, CharacterSource::EchoWords, RunResult::OwnScreen},
};

// The highest menu number, the end of the menu's answer range.
constexpr int lastMenuNumber() {
  int last = 0;
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.menuNumber > last) last = mode.menuNumber;
  return last;
}

// The mode of a menu answer, or nullptr when no row has that number.
constexpr const PracticeMode* practiceModeOfMenuChoice(float choice) {
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.menuNumber != 0 && static_cast<float>(mode.menuNumber) == choice) return &mode;
  return nullptr;
}

// The trainer whose row runs this way, or nullptr when it is not a trainer's.
constexpr const PracticeMode* trainerOfRun(ModeRun run) {
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.menuNumber == 0 && mode.run == run) return &mode;
  return nullptr;
}

// The scored mode logged under this name, or nullptr: a run log knows no other modes.
constexpr const PracticeMode* practiceModeOfLogName(std::string_view name) {
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.scored() && mode.logName == name) return &mode;
  return nullptr;
}

}  // namespace tonwick
