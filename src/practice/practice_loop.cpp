#include "practice/practice_loop.h"

#include "alphabet/text_lookup.h"
#include "practice/copy_window.h"
#include "practice/group_pickers.h"

namespace tonwick {
namespace {

// The mode set-up opens the keyboard device or the practice file under this number.
constexpr int PRACTICE_SOURCE = 1;
constexpr float KEYBOARD_CHOICE = 3;
constexpr float FILE_CHOICE = 4;

enum class StepEnd { NextStep, EndOfRun };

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
      state.player.sendWordGap();
      console.printText(" ");
      return AfterCharacter::CopyWindow;
    case TextLookupKind::LineEnd:
      state.player.sendWordGap();
      console.endLine();
      return AfterCharacter::StepEnds;
    case TextLookupKind::Ignore:
      return AfterCharacter::StepEnds;
    case TextLookupKind::Send:
      state.practice.currentIndex = lookup.index;
      state.player.sendSymbol(lookup.index);
      console.printText(lookup.display);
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
    state.player.sendSymbol(practice.currentIndex);
    state.platform.console.printText(
        state.symbols.entries[static_cast<std::size_t>(practice.currentIndex)].symbol);
  } else {
    if (practice.stringSource == 1) {
      practice.currentChar = nextStringCharacter(state);
    } else {
      if (state.settings.menuChoice == FILE_CHOICE && state.platform.files.atEndOfFile(PRACTICE_SOURCE)) {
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
  if (state.settings.menuChoice == KEYBOARD_CHOICE) return StepEnd::NextStep;
  return copyWindowStep(state) ? StepEnd::EndOfRun : StepEnd::NextStep;
}

}  // namespace

void runPractice(ProgramState& state) {
  Keyboard::LiveControls liveControls(state.platform.keyboard);
  state.practice.startTime = state.platform.clock.readClock();
  state.practice.lastPick = 0;
  state.practice.lastDoubledPick = 0;
  while (runOneStep(state) == StepEnd::NextStep) {
  }
}

}  // namespace tonwick
