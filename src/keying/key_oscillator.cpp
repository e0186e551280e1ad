#include "keying/key_oscillator.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/tone_queue.h"

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);

// The tone service takes whole hertz; halves go to the even neighbour.
int wholeHz(float toneHz) { return static_cast<int>(std::lrint(toneHz)); }

// The tone of the key as this loop has started and cut it.
//
// A key-down report while that tone sounds means the key is still, or again, down: a
// release and press that fell between two reads, or the contacts bouncing. The tone goes
// on and nothing is requested, so the loop never waits behind it and the port and the
// keyboard stay live. Only a key-down with the tone cut or run out (a key held longer than
// KEY_TONE_UNITS falls silent until it is closed again) starts a new one.
class KeyTone {
 public:
  KeyTone(ToneService& tone, ClockService& clock)
      : tone_(tone),
        clock_(clock),
        toneLength_(startOfFastTick(convertDuration(KEY_TONE_UNITS).lengthTicks)) {}

  void keyDown(int frequencyHz) {
    if (clock_.now() < soundsUntil_) return;
    // By the clock the tone has run out, but on the audible timeline it may still be in its
    // last moments, where a request would wait for it: the cut clears the way.
    tone_.requestTone(frequencyHz, 0);
    tone_.requestTone(frequencyHz, KEY_TONE_UNITS);
    soundsUntil_ = clock_.now() + toneLength_;
  }
  void cut(int frequencyHz) {
    tone_.requestTone(frequencyHz, 0);
    soundsUntil_ = SILENT;
  }

 private:
  ToneService& tone_;
  ClockService& clock_;
  const Nanos toneLength_;
  static constexpr Nanos SILENT = std::numeric_limits<Nanos>::min();
  Nanos soundsUntil_ = SILENT;
};

}  // namespace

int normaliseKeyPort(float& keyPort) {
  if (keyPort < 1 || keyPort > 2) keyPort = 1;
  return keyPort == 1 ? 1 : 2;
}

void keyOscillatorLoop(ProgramState& state) {
  Console& console = state.platform.console;
  KeyLineService& keyLine = state.platform.keyLine;
  KeyTone keyTone(state.platform.tone, state.platform.clock);

  const std::string notice = keyLine.selectPort(normaliseKeyPort(state.weights.keyPort));
  if (!notice.empty()) console.printText(notice, true);
  keyLine.raiseRts();

  // Only changes act: a pass that reads no change leaves the tone as it is. The tone
  // frequency is read at every key-down, so F1 and F2 are heard at the next one.
  for (;;) {
    const KeyLineStatus status = keyLine.readStatus();
    if (status.ctsChanged && status.ctsOn) keyTone.keyDown(wholeHz(state.settings.toneHz));
    if (status.ctsChanged && !status.ctsOn) keyTone.cut(wholeHz(state.settings.toneHz));
    if (console.readKeyNoWait() == ESC_KEY) {
      keyTone.cut(wholeHz(state.settings.toneHz));
      return;
    }
  }
}

}  // namespace tonwick
