#include "sender/player.h"

#include <cmath>
#include <string>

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

// A step boundary before each request: a live control taken while the previous request
// waited runs there, so its new tone or speed already governs this request.
void Player::sendWordGap() {
  keyboard_.stepBoundary();
  request(SILENT_HZ, (double{weights_.wordSpace} - weights_.characterSpace) * plan_.spacingUnit);
}

void Player::sendDit() {
  keyboard_.stepBoundary();
  request(markHz(), double{plan_.ditUnit} + plan_.markExtra);
  sendElementGap();
}

void Player::sendDah() {
  keyboard_.stepBoundary();
  request(markHz(), double{plan_.dahBase} + plan_.markExtra);
  sendElementGap();
}

void Player::sendElementGap() {
  keyboard_.stepBoundary();
  request(SILENT_HZ, double{plan_.ditUnit} + plan_.elementGapExtra);
}

void Player::sendCharacterGap() {
  keyboard_.stepBoundary();
  const double spacing = plan_.spacingUnit;
  request(SILENT_HZ, (spacing - plan_.ditUnit) + (double{weights_.characterSpace} - 1) * spacing);
}

// Each duration is computed as written, then stored in single precision like every other
// timing value of the program.
void Player::request(int frequencyHz, double durationUnits) {
  tone_.requestTone(frequencyHz, static_cast<float>(durationUnits));
}

// The tone setting is always whole (750 in steps of 10); the nearest integer, halves to
// even, is what the tone service takes.
int Player::markHz() const { return static_cast<int>(std::nearbyint(settings_.toneHz)); }

}  // namespace tonwick
