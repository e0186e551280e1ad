#include "sender/player.h"

#include <cmath>
#include <string>

#include "sender/element_durations.h"

namespace tonwick {

Player::Player(Keyboard& keyboard, ToneService& tone, const TrainerSettings& settings,
               const ElementWeights& weights, const SymbolTable& symbols, const TimingPlan& plan)
    : keyboard_(keyboard),
      tone_(tone),
      settings_(settings),
      weights_(weights),
      symbols_(symbols),
      plan_(plan) {}

void Player::sendSymbol(int index) {
  if (characterStarts_) characterStarts_();
  const std::string& code = symbols_.entries[static_cast<std::size_t>(index)].code;
  const std::size_t length = code.size();
  for (std::size_t position = 0; position < length; ++position) {
    if (code[position] == '.') {
      sendDit();
    } else {
      sendDah();
    }
  }
  sendCharacterGap();
}

void Player::sendWordGap() { request(Sound::Silence, &ElementDurations::wordGap); }

void Player::sendDit() {
  request(Sound::Mark, &ElementDurations::dit);
  sendElementGap();
}

void Player::sendDah() {
  request(Sound::Mark, &ElementDurations::dah);
  sendElementGap();
}

void Player::sendElementGap() { request(Sound::Silence, &ElementDurations::elementGap); }

void Player::sendCharacterGap() { request(Sound::Silence, &ElementDurations::characterGap); }

// A step boundary comes first: a live control taken while the previous request waited
// runs there, so its new tone or speed already governs this request. Then the frequency
// and duration are read as they stand at this moment.
void Player::request(Sound sound, float ElementDurations::*duration) {
  keyboard_.stepBoundary();
  // The tone setting is always whole (750 in steps of 10); the tone service takes the
  // nearest integer, halves to even.
  const int frequencyHz =
      sound == Sound::Mark ? static_cast<int>(std::nearbyint(settings_.toneHz)) : SILENT_HZ;
  tone_.requestTone(frequencyHz, elementDurations(plan_, weights_).*duration);
}

}  // namespace tonwick
