#include "keying/key_oscillator.h"

#include <cmath>
#include <string>

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);

// The tone service takes whole hertz; halves go to the even neighbour.
int wholeHz(float toneHz) { return static_cast<int>(std::lrint(toneHz)); }

}  // namespace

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

  // Only changes act: a pass that reads no change leaves the tone as it is. The tone
  // frequency is read at every key-down, so F1 and F2 are heard at the next one.
  for (;;) {
    const KeyLineStatus status = keyLine.readStatus();
    if (status.ctsChanged && status.ctsOn) tone.requestTone(wholeHz(state.settings.toneHz), KEY_TONE_UNITS);
    if (status.ctsChanged && !status.ctsOn) tone.requestTone(wholeHz(state.settings.toneHz), 0);
    if (console.readKeyNoWait() == ESC_KEY) {
      tone.requestTone(wholeHz(state.settings.toneHz), 0);
      return;
    }
  }
}

}  // namespace tonwick
