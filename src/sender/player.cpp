// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/player.h"

#include <string>

#include "platform/sound/tone_queue.h"
#include "sender/element_durations.h"
#include "sender/human_fist.h"

namespace tonwick {
namespace {

enum class Sound { Mark, Silence };

// A step boundary comes first: a live control taken while the previous request waited
// runs there, so its new tone or speed already governs this request. Then the frequency
// and duration are read as they stand at this moment; a human fist, when the run has one,
// varies the duration.
void request(ProgramState& state, Sound sound, float ElementDurations::*duration, FistElement element) {
  state.platform.keyboard.stepBoundary();
  // The tone setting is always whole (750 in steps of 10); the request takes it whole.
  const int frequencyHz = sound == Sound::Mark ? toneRequestHz(state.settings.toneHz) : SILENT_HZ;
  float units = elementDurations(state.plan, state.weights).*duration;
  if (state.fist) units *= humanFistShare(element, *state.fist);
  state.platform.tone.requestTone(frequencyHz, units);
}

void sendElementGap(ProgramState& state) {
  request(state, Sound::Silence, &ElementDurations::elementGap, FistElement::ElementGap);
}

void sendDit(ProgramState& state) {
  request(state, Sound::Mark, &ElementDurations::dit, FistElement::Dit);
  sendElementGap(state);
}

void sendDah(ProgramState& state) {
  request(state, Sound::Mark, &ElementDurations::dah, FistElement::Dah);
  sendElementGap(state);
}

void sendCharacterGap(ProgramState& state) {
  request(state, Sound::Silence, &ElementDurations::characterGap, FistElement::CharacterGap);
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

void sendWordGap(ProgramState& state) {
  request(state, Sound::Silence, &ElementDurations::wordGap, FistElement::WordGap);
}

}  // namespace tonwick
