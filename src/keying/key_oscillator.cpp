// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_oscillator.h"

#include <limits>
#include <optional>
#include <string>

#include "keying/decoded_keying.h"
#include "keying/keying_summary.h"
#include "keying/paddle_keying.h"
#include "platform/sound/tone_queue.h"

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);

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

int keyToneHz(const TrainerSettings& settings) { return toneRequestHz(settings.toneHz); }

int normaliseKeyPort(float& keyPort) {
  if (keyPort < 1 || keyPort > 2) keyPort = 1;
  return keyPort == 1 ? 1 : 2;
}

KeyLineService::Keying openKeyLine(ProgramState& state) {
  KeyLineService& keyLine = state.platform.keyLine;
  const std::string notice = keyLine.selectPort(normaliseKeyPort(state.weights.keyPort));
  if (!notice.empty()) state.platform.console.printText(notice, true);
  return KeyLineService::Keying(keyLine);
}

void tellIfKeyPortStopped(ProgramState& state) {
  const std::string notice = state.platform.keyLine.takeStopNotice();
  if (!notice.empty()) state.platform.console.printText(notice, true);
}

KeyingEnd runKeying(ProgramState& state, DecodedKeying* decoding, bool endAtWordSpace) {
  ToneService& tone = state.platform.tone;
  const KeyingLatency keying(tone);
  if (state.handKey.keyer != KeyerMode::Straight) return paddleKeyingLoop(state, decoding, endAtWordSpace);

  Console& console = state.platform.console;
  KeyLineService& keyLine = state.platform.keyLine;
  KeyTone keyTone(tone, state.platform.clock);
  // Only changes act: a pass that reads no change leaves the tone as it is. The tone
  // frequency is read at every key-down, so F1 and F2 are heard at the next one.
  for (;;) {
    // The decoding wakes the loop when a letter or a word space is due.
    const KeyLineStatus status =
        decoding ? keyLine.readStatus(decoding->timeToNextText(tone.heardNow())) : keyLine.readStatus();
    tellIfKeyPortStopped(state);
    if (status.ctsChanged && decoding) {
      // Marks are timed on the tone timeline, as they are heard.
      const Nanos heard = tone.heardNow();
      status.ctsOn ? decoding->keyDown(heard) : decoding->keyUp(heard);
    }
    if (status.ctsChanged && status.ctsOn) keyTone.keyDown(keyToneHz(state.settings));
    if (status.ctsChanged && !status.ctsOn) keyTone.cut(keyToneHz(state.settings));
    if (decoding) decoding->show(tone.heardNow());
    // A word is complete only after a word space of silence: the key is up.
    if (endAtWordSpace && decoding && decoding->wordEnded()) return KeyingEnd::WordKeyed;
    if (console.readKeyNoWait() == ESC_KEY) {
      keyTone.cut(keyToneHz(state.settings));
      return KeyingEnd::Escape;
    }
  }
}

void keyOscillatorLoop(ProgramState& state) {
  // The key is the program's until the loop ends, by Esc or any other way out.
  const KeyLineService::Keying keying = openKeyLine(state);
  std::optional<DecodedKeying> decoding;
  if (state.handKey.decode) decoding.emplace(state, state.handKey.keyer == KeyerMode::Straight);
  runKeying(state, decoding ? &*decoding : nullptr, false);
  if (decoding && decoding->lettersShown() >= LETTERS_FOR_SUMMARY) showKeyingSummary(state, decoding->timing());
}

}  // namespace tonwick
