// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/echo_test.h"

#include <cmath>
#include <string>

#include "alphabet/text_lookup.h"
#include "keying/key_oscillator.h"
#include "keying/keying_summary.h"
#include "sender/player.h"
#include "training/trainer_result_end.h"

namespace tonwick {
namespace {

// The acknowledgement: "R" a fifth higher than the tone and at a third more speed than
// the word, so that it cannot be taken for part of the exercise.
constexpr double ACK_PITCH = 1.5;
constexpr float ACK_UNIT_SHARE = 0.75F;

// Sends the word, each character shown once it has sounded, and returns once the word
// has been heard.
void sendWord(ProgramState& state, const std::string& word) {
  Console& console = state.platform.console;
  for (const char character : word) {
    const TextLookup lookup = lookupTextCharacter(std::string(1, character));
    if (lookup.kind != TextLookupKind::Send) continue;
    sendSymbol(state, lookup.index);
    console.printText(lookup.display);
  }
  state.platform.tone.waitUntilSilent();
}

void acknowledge(ProgramState& state) {
  ToneService& tone = state.platform.tone;
  const int hz = static_cast<int>(std::lround(state.settings.toneHz * ACK_PITCH));
  const float unit = state.plan.ditUnit * ACK_UNIT_SHARE;
  tone.requestTone(hz, unit);
  tone.requestTone(SILENT_HZ, unit);
  tone.requestTone(hz, 3 * unit);
  tone.requestTone(SILENT_HZ, unit);
  tone.requestTone(hz, unit);
  tone.waitUntilSilent();
}

}  // namespace

std::vector<EchoWord> runEchoTest(ProgramState& state, EchoWords& words, DecodedKeying& decoding, BandOnAir& onAir) {
  Console& console = state.platform.console;
  std::vector<EchoWord> judged;
  for (std::optional<std::string> next = words.next(); next; next = words.next()) {
    EchoWord word{*next, {}};
    while (static_cast<int>(word.keyed.size()) < ECHO_TRIES) {
      onAir.resume();
      sendWord(state, word.sent);
      onAir.pause();
      // What was keyed while the word sounded is not its echo.
      decoding.takeWord();
      if (runKeying(state, &decoding, true) == KeyingEnd::Escape) {
        console.endLine();
        if (!word.keyed.empty()) judged.push_back(word);
        return judged;
      }
      word.keyed.push_back(decoding.takeWord());
      if (word.right()) {
        console.printText("  R", true);
        acknowledge(state);
        break;
      }
      console.printText("  keyed " + word.keyed.back(), true);
    }
    judged.push_back(word);
  }
  return judged;
}

void showEchoResult(ProgramState& state, const EchoTally& tally, const KeyingTiming& timing,
                    const std::string& logFailure) {
  Console& console = state.platform.console;
  console.resetTextWindow();
  console.clearWindow();
  const auto line = [&console](const std::string& text) { console.printText("   " + text, true); };
  console.endLine();
  line("Result of the echo training");
  console.endLine();
  line("Words " + std::to_string(tally.words) + "     right at the first try " +
       std::to_string(tally.rightAtFirstTry) + "     right in the end " + std::to_string(tally.rightInTheEnd));
  if (!tally.keyedWrong.empty()) {
    std::string wrong = "Keyed wrong most often:";
    // What fits on one line.
    constexpr std::size_t SHOWN = 8;
    for (std::size_t i = 0; i < tally.keyedWrong.size() && i < SHOWN; ++i)
      wrong += std::string(i == 0 ? " " : ", ") + tally.keyedWrong[i].first + " " +
               std::to_string(tally.keyedWrong[i].second);
    line(wrong);
  }
  console.endLine();
  printKeyingTiming(console, timing);
  endTrainerResult(state, logFailure);
}

}  // namespace tonwick
