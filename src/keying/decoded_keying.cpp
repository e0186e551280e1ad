// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/decoded_keying.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "platform/sound/tone_queue.h"
#include "practice/send_window_excursion.h"
#include "records/screen_areas.h"

namespace tonwick {

// Turns key changes into copy: keyDown and keyUp pass each time to both the decoder and the timing
// recorder. show() takes the text the decoder has ready, adds its letters to the pending word and
// prints it. takeWord() hands that word over and clears the word-end flag, so it follows a show()
// that set it.
Nanos soundedLength(float durationUnits) {
  return startOfFastTick(convertDuration(durationUnits).lengthTicks);
}

DecodedKeying::DecodedKeying(ProgramState& state, bool followsSender)
    : state_(state),
      decoder_(state.symbols, soundedLength(state.plan.ditUnit), followsSender),
      position_{COPY_WINDOW_TOP_ROW, COPY_WINDOW_FIRST_COLUMN} {}

std::optional<Nanos> DecodedKeying::timeToNextText(Nanos now) const {
  const std::optional<Nanos> next = decoder_.nextTextAt();
  if (!next) return std::nullopt;
  // Text already due gives a wait of 0, not a negative one.
  return std::max<Nanos>(*next - now, 0);
}

void DecodedKeying::show(Nanos now) {
  const std::string text = decoder_.textBy(now);
  if (text.empty()) return;
  for (const char c : text) {
    if (c != ' ') {
      word_ += c;
      ++lettersShown_;
    } else if (!word_.empty()) {
      // A blank that comes while word_ is empty, as right after takeWord(), ends no word.
      wordEnded_ = true;
    }
  }
  Console& console = state_.platform.console;
  SendWindowExcursion excursion(state_.platform);
  console.setTextWindow(COPY_WINDOW_TOP_ROW, COPY_WINDOW_BOTTOM_ROW);
  console.restorePrintingPosition(position_);
  // Each decoded sign is one character and counts as one key, as typed copy does.
  for (const char c : text) {
    console.printText(std::string_view(&c, 1));
    ++lineCount_;
    if (copyLineEnds(lineCount_)) console.endLine();
  }
  // Read before the excursion returns to the send window, so that the next show() continues after
  // this text.
  position_ = console.printingPosition();
  excursion.returnToSendWindow();
}

void DecodedKeying::keyDown(Nanos time) {
  decoder_.keyDown(time);
  timing_.keyDown(time);
}

void DecodedKeying::keyUp(Nanos time) {
  decoder_.keyUp(time);
  timing_.keyUp(time);
}

std::string DecodedKeying::takeWord() {
  wordEnded_ = false;
  return std::exchange(word_, {});
}

}  // namespace tonwick
