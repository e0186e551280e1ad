// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/player.h"

#include <cmath>
#include <string>

#include "sender/element_durations.h"

namespace tonwick {
namespace {

enum class Sound { Mark, Silence };

// A step boundary comes first: a live control taken while the previous request waited
// runs there, so its new tone or speed already governs this request. Then the frequency
// and duration are read as they stand at this moment.
void request(ProgramState& state, Sound sound, float ElementDurations::*duration) {
  state.platform.keyboard.stepBoundary();
  // The tone setting is always whole (750 in steps of 10); the tone service takes the
  // nearest integer, halves to even.
  const int frequencyHz =
      sound == Sound::Mark ? static_cast<int>(std::nearbyint(state.settings.toneHz)) : SILENT_HZ;
  state.platform.tone.requestTone(frequencyHz, elementDurations(state.plan, state.weights).*duration);
}

void sendElementGap(ProgramState& state) { request(state, Sound::Silence, &ElementDurations::elementGap); }

void sendDit(ProgramState& state) {
  request(state, Sound::Mark, &ElementDurations::dit);
  sendElementGap(state);
}

void sendDah(ProgramState& state) {
  request(state, Sound::Mark, &ElementDurations::dah);
  sendElementGap(state);
}

void sendCharacterGap(ProgramState& state) {
  request(state, Sound::Silence, &ElementDurations::characterGap);
}

}  // namespace

void sendSymbol(ProgramState& state, int index) {
  if (state.characterStarts) state.characterStarts();
  const std::string& code = state.symbols.entries[static_cast<std::size_t>(index)].code;
  const std::size_t length = code.size();
  for (std::size_t position = 0; position < length; ++position) {
    if (code[position] == '.') {
      sendDit(state);
    } else {
      sendDah(state);
    }
  }
  sendCharacterGap(state);
}

void sendWordGap(ProgramState& state) { request(state, Sound::Silence, &ElementDurations::wordGap); }

}  // namespace tonwick
