// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/echo_trainer.h"

#include <cstdint>
#include <string>

#include "keying/key_oscillator.h"
#include "practice/practice_screen.h"
#include "practice/run_scoring.h"
#include "training/band_on_air.h"
#include "setup/main_menu.h"
#include "setup/mode_set_up.h"
#include "setup/prompts.h"
#include "training/echo_test.h"

namespace tonwick {
namespace {

constexpr float KOCH_GROUPS = 1;
// The file is read under this number, as a practice file is.
constexpr int ECHO_FILE = 1;

std::string wholeFile(ProgramState& state, const std::string& name) {
  TextFiles& files = state.platform.files;
  files.openTextFile(name, ECHO_FILE);
  std::string text;
  while (!files.atEndOfFile(ECHO_FILE)) text += files.readCharacters(1, ECHO_FILE);
  files.closeTextFile(ECHO_FILE);
  return text;
}

// What to send, asked as the practice modes ask it; the words come from the clock's
// nanoseconds, so every session has its own groups.
EchoWords askEchoWords(ProgramState& state, float& source) {
  Console& console = state.platform.console;
  console.resetTextWindow();
  console.clearWindow();
  console.endLine();
  console.printText("  Echo training: key back each word you hear", true);
  console.endLine();
  console.printText("  1  Koch characters", true);
  console.printText("  2  Words of a text file", true);
  do {
    console.printText("Enter menu number (1-2)");
    promptNumber(console, source);
  } while (!isMenuAnswer(source, 1, 2));
  if (source == KOCH_GROUPS) {
    askKochCount(state);
    return EchoWords::kochGroups(state.practice.pickString, static_cast<std::uint64_t>(state.platform.clock.now()));
  }
  askPracticeFileName(state);
  return EchoWords::fileWords(wholeFile(state, state.practice.sourceName));
}

RunLogEntry logEntryOf(const ProgramState& state, float source, const EchoTally& tally) {
  RunLogEntry entry;
  entry.mode = state.trainer->logName;
  entry.characters =
      source == KOCH_GROUPS ? std::to_string(state.practice.pickString.size()) : state.practice.sourceName;
  entry.overallWpm = state.settings.overallWpm;
  entry.characterWpm = state.settings.characterWpm;
  entry.toneHz = state.settings.toneHz;
  // Words count as the characters of a practice run: right at the first try as correct.
  entry.sent = tally.words;
  entry.correct = tally.rightAtFirstTry;
  entry.wrong = tally.words - tally.rightAtFirstTry;
  entry.accuracyPercent = 100.0F * static_cast<float>(tally.rightAtFirstTry) / static_cast<float>(tally.words);
  for (const auto& [character, times] : tally.keyedWrong) {
    if (!entry.mostMissed.empty()) entry.mostMissed += ' ';
    entry.mostMissed += std::string(1, character) + ":" + std::to_string(times);
  }
  return entry;
}

}  // namespace

void runEchoTrainer(ProgramState& state) {
  float source = KOCH_GROUPS;
  EchoWords words = askEchoWords(state, source);
  askSpeeds(state);
  setUpPracticeScreen(state);
  // The function keys change the tone and speeds and pause here as in hand-key practice.
  Keyboard::LiveControls liveControls(state.platform.keyboard);
  state.platform.console.printText("Key back each word once it has sounded.  Esc ends.", true);
  const KeyLineService::Keying keying = openKeyLine(state);
  state.practice.startTime = state.platform.clock.readClock();
  DecodedKeying decoding(state, state.handKey.keyer == KeyerMode::Straight);
  std::vector<EchoWord> judged;
  {
    BandOnAir onAir(state);
    judged = runEchoTest(state, words, decoding, onAir);
  }
  const EchoTally tally = tallyEcho(judged);
  std::string logFailure;
  if (!state.scoring.logPath.empty() && tally.words > 0)
    logFailure = appendToRunLog(state, logEntryOf(state, source, tally));
  if (!logFailure.empty() && state.logFailure.empty()) state.logFailure = logFailure;
  showEchoResult(state, tally, decoding.timing(), logFailure);
}

}  // namespace tonwick
