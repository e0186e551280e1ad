// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/practice_loop.h"

#include <algorithm>

#include "alphabet/text_lookup.h"
#include "platform/keys/key_press.h"
#include "practice/copy_notes.h"
#include "practice/copy_window.h"
#include "practice/group_pickers.h"
#include "sender/player.h"

namespace tonwick {
namespace {

// The mode set-up opens the keyboard device or the practice file under this number.
constexpr int PRACTICE_SOURCE = 1;

enum class StepEnd { NextStep, EndOfRun };

// How long a scored file run waits for the copy after its end, from the last key.
constexpr Nanos LAST_COPY_PAUSE = 5'000'000'000;

// Only a scored run reads the clock for each character, so that an unscored one makes
// exactly the service calls it always made.
void noteSent(ProgramState& state, std::string_view display) {
  if (state.scoring.active()) noteSentCharacter(state.copyRecord, display, state.platform.clock.readClock());
}

std::string readSourceCharacter(ProgramState& state) {
  std::string character;
  // A read that gives nothing is repeated; the end is not asked about again.
  while (character.empty()) character = state.platform.files.readCharacters(1, PRACTICE_SOURCE);
  return character;
}

// What follows a character of a text source within its step.
enum class AfterCharacter { CopyWindow, StepEnds, RunEnds };

// Sends and shows one character of a text source.
AfterCharacter sendTextCharacter(ProgramState& state, const TextLookup& lookup) {
  Console& console = state.platform.console;
  switch (lookup.kind) {
    case TextLookupKind::WordGap:
      sendWordGap(state);
      console.printText(" ");
      return AfterCharacter::CopyWindow;
    case TextLookupKind::LineEnd:
      sendWordGap(state);
      console.endLine();
      return AfterCharacter::StepEnds;
    case TextLookupKind::Ignore:
      return AfterCharacter::StepEnds;
    case TextLookupKind::Send:
      state.practice.currentIndex = lookup.index;
      sendSymbol(state, lookup.index);
      console.printText(lookup.display);
      noteSent(state, lookup.display);
      return AfterCharacter::CopyWindow;
    case TextLookupKind::Escape:
      return AfterCharacter::RunEnds;
    case TextLookupKind::Unmapped:
      console.printText("\\");
      return AfterCharacter::CopyWindow;
  }
  return AfterCharacter::CopyWindow;
}

StepEnd runOneStep(ProgramState& state) {
  PracticeState& practice = state.practice;
  if (practice.randomSource != 0) {
    practice.currentIndex = nextRandomIndex(state);
    sendSymbol(state, practice.currentIndex);
    const std::string& symbol = state.symbols.entries[static_cast<std::size_t>(practice.currentIndex)].symbol;
    state.platform.console.printText(symbol);
    noteSent(state, symbol);
  } else {
    if (practice.stringSource == 1) {
      practice.currentChar = nextStringCharacter(state);
    } else {
      if (practice.mode->source == CharacterSource::TextFile &&
          state.platform.files.atEndOfFile(PRACTICE_SOURCE)) {
        return StepEnd::EndOfRun;
      }
      practice.currentChar = readSourceCharacter(state);
    }
    switch (sendTextCharacter(state, lookupTextCharacter(practice.currentChar))) {
      case AfterCharacter::CopyWindow:
        break;
      case AfterCharacter::StepEnds:
        return StepEnd::NextStep;
      case AfterCharacter::RunEnds:
        return StepEnd::EndOfRun;
    }
  }
  // What is typed at the keyboard is the source itself: there is no copy.
  if (practice.mode->source == CharacterSource::Keyboard) return StepEnd::NextStep;
  if (!copyWindowStep(state)) return StepEnd::NextStep;
  state.copyRecord.stoppedByUser = true;
  return StepEnd::EndOfRun;
}

// The copy lags behind the sound, so a scored file run that has sent its last character
// waits for the keys still to come, shown as ever, until Enter, Esc or a pause without a
// key. The run's time ends with its sound.
void waitForTheLastCopy(ProgramState& state) {
  state.platform.tone.waitUntilSilent();
  state.copyRecord.endTime = state.platform.clock.readClock();
  const std::string& copy = state.copyRecord.copy;
  // An F-key wakes the wait too; its handler runs in the copy window step.
  while (state.platform.keyboard.waitForKeyOrEvent(LAST_COPY_PAUSE)) {
    const auto lineEnds = std::count(copy.begin(), copy.end(), KEY_ENTER);
    if (copyWindowStep(state)) return;
    if (std::count(copy.begin(), copy.end(), KEY_ENTER) > lineEnds) return;
  }
}

}  // namespace

void runPractice(ProgramState& state) {
  Keyboard::LiveControls liveControls(state.platform.keyboard);
  state.practice.startTime = state.platform.clock.readClock();
  state.practice.lastPick = 0;
  state.practice.lastDoubledPick = 0;
  state.copyRecord = CopyRecord{};
  state.copyRecord.startTime = state.practice.startTime;
  while (runOneStep(state) == StepEnd::NextStep) {
  }
  if (!state.scoring.active()) return;
  if (state.practice.mode->source == CharacterSource::TextFile && !state.copyRecord.stoppedByUser) {
    waitForTheLastCopy(state);
  } else {
    state.copyRecord.endTime = state.platform.clock.readClock();
  }
}

}  // namespace tonwick
