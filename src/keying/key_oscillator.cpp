#include "keying/key_oscillator.h"

#include <cmath>
#include <optional>
#include <string>

#include "keying/decoded_keying.h"
#include "keying/paddle_keying.h"

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);

}  // namespace

int keyToneHz(const TrainerSettings& settings) { return static_cast<int>(std::lrint(settings.toneHz)); }

int normaliseKeyPort(float& keyPort) {
  if (keyPort < 1 || keyPort > 2) keyPort = 1;
  return keyPort == 1 ? 1 : 2;
}

void keyOscillatorLoop(ProgramState& state) {
  Console& console = state.platform.console;
  ToneService& tone = state.platform.tone;
  KeyLineService& keyLine = state.platform.keyLine;

  const std::string notice = keyLine.selectPort(normaliseKeyPort(state.weights.keyPort));
  if (!notice.empty()) console.printText(notice, true);
  keyLine.raiseRts();

  std::optional<DecodedKeying> decoding;
  if (state.handKey.decode) decoding.emplace(state, state.handKey.keyer == KeyerMode::Straight);
  if (state.handKey.keyer != KeyerMode::Straight) {
    paddleKeyingLoop(state, decoding ? &*decoding : nullptr);
    return;
  }

  // Only changes act: a pass that reads no change leaves the tone as it is. The tone
  // frequency is read at every key-down, so F1 and F2 are heard at the next one.
  for (;;) {
    // The decoding wakes the loop when a letter or a word space is due.
    const KeyLineStatus status =
        decoding ? keyLine.readStatus(decoding->timeToNextText(tone.heardNow())) : keyLine.readStatus();
    if (status.ctsChanged && decoding) {
      // Marks are timed on the tone timeline, as they are heard.
      const Nanos heard = tone.heardNow();
      status.ctsOn ? decoding->decoder().keyDown(heard) : decoding->decoder().keyUp(heard);
    }
    if (status.ctsChanged && status.ctsOn) tone.requestTone(keyToneHz(state.settings), KEY_TONE_UNITS);
    if (status.ctsChanged && !status.ctsOn) tone.requestTone(keyToneHz(state.settings), 0);
    if (decoding) decoding->show(tone.heardNow());
    if (console.readKeyNoWait() == ESC_KEY) {
      tone.requestTone(keyToneHz(state.settings), 0);
      return;
    }
  }
}

}  // namespace tonwick
