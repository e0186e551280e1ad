// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/paddle_keying.h"

#include <algorithm>
#include <optional>
#include <string>

#include "keying/iambic_keyer.h"
#include "keying/key_oscillator.h"
#include "platform/sound/tone_queue.h"
#include "sender/element_durations.h"

namespace tonwick {
namespace {

const std::string ESC_KEY(1, KEY_ESC);

Paddles paddlesOf(const KeyLineStatus& status, bool swapped) {
  return swapped ? Paddles{status.dsrOn, status.ctsOn} : Paddles{status.ctsOn, status.dsrOn};
}

// A mark and its element gap with the plan as it stands now, so F3-F6 act from the next
// element on; the gap joins the mark, and the next element joins the gap.
void soundElement(ProgramState& state, KeyedElement element, DecodedKeying* decoding) {
  ToneService& tone = state.platform.tone;
  const ElementDurations durations = elementDurations(state.plan, state.weights);
  const float markUnits = element == KeyedElement::Dit ? durations.dit : durations.dah;
  tone.requestTone(keyToneHz(state.settings), markUnits);
  if (decoding != nullptr) {
    const FastTicks markEnd = tone.silentFromTick();
    decoding->decoder().setDitUnit(soundedLength(state.plan.ditUnit));
    decoding->keyDown(startOfFastTick(markEnd - convertDuration(markUnits).lengthTicks));
    decoding->keyUp(startOfFastTick(markEnd));
  }
  tone.requestTone(SILENT_HZ, durations.elementGap);
}

// How long the next read of the paddles may wait: until the last fast tick of the element
// gap, where the keyer chooses the next element, or until the decoding has text to show.
// The keyer goes by the tone service's request timeline, the decoding by what is heard.
std::optional<Nanos> longestWait(ToneService& tone, const DecodedKeying* decoding) {
  std::optional<Nanos> wait = decoding != nullptr ? decoding->timeToNextText(tone.heardNow()) : std::nullopt;
  // Within that tick the choice has been made: nothing more is due from the keyer.
  const Nanos untilChoice = startOfFastTick(tone.silentFromTick() - 1) - tone.requestNow();
  if (untilChoice > 0) wait = wait ? std::min(*wait, untilChoice) : untilChoice;
  return wait;
}

}  // namespace

KeyingEnd paddleKeyingLoop(ProgramState& state, DecodedKeying* decoding, bool endAtWordSpace) {
  ToneService& tone = state.platform.tone;
  IambicKeyer keyer(state.handKey.keyer);
  for (;;) {
    const Paddles paddles =
        paddlesOf(state.platform.keyLine.readStatus(longestWait(tone, decoding)), state.handKey.paddleSwap);
    tellIfKeyPortStopped(state);
    const FastTicks nowTick = fastTickAt(tone.requestNow());
    if (const auto element = keyer.poll(nowTick, paddles, tone.silentFromTick())) {
      soundElement(state, *element, decoding);
    }
    if (decoding != nullptr) decoding->show(tone.heardNow());
    if (endAtWordSpace && decoding != nullptr && decoding->wordEnded()) return KeyingEnd::WordKeyed;
    if (state.platform.console.readKeyNoWait() == ESC_KEY) {
      tone.requestTone(keyToneHz(state.settings), 0);
      return KeyingEnd::Escape;
    }
  }
}

}  // namespace tonwick
