// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "keying/keying_timing.h"
#include "keying/morse_decoder.h"
#include "platform/screen/screen_model.h"
#include "records/program_state.h"

namespace tonwick {

// The length of a duration in ToneUnits as the tone service sounds it.
Nanos soundedLength(float durationUnits);

// What the user keys during hand-key practice, decoded and shown in the copy window,
// which that practice leaves empty otherwise. The text continues where it stopped.
class DecodedKeying {
 public:
  // The unit starts as the dit unit of the header's character speed.
  DecodedKeying(ProgramState& state, bool followsSender);

  MorseDecoder& decoder() { return decoder_; }
  // The key closes and opens, on the tone timeline: the decoder reads it and the timing
  // of the marks and gaps is kept for the learner's summary.
  void keyDown(Nanos time);
  void keyUp(Nanos time);
  KeyingTiming timing() const { return timing_.measure(); }
  // The characters shown so far, blanks left out.
  int lettersShown() const { return lettersShown_; }
  // Prints the text completed by `now`, then returns to the send window as it was.
  void show(Nanos now);
  // How long from `now` until show() has more to print, if it will without a key-down.
  std::optional<Nanos> timeToNextText(Nanos now) const;

  // Whether show() has printed a word space after keyed text since the last takeWord():
  // a trainer that judges words takes each one then.
  bool wordEnded() const { return wordEnded_; }
  // The characters shown since the last takeWord(), without the word space.
  std::string takeWord();

 private:
  ProgramState& state_;
  MorseDecoder decoder_;
  PrintingPosition position_;
  KeyingTimingRecorder timing_;
  int lettersShown_ = 0;
  int lineCount_ = 1;  // the copy line's count, as copyCount is for typed copy
  std::string word_;
  bool wordEnded_ = false;
};

}  // namespace tonwick
