// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying/decoded_keying.h"
#include "keying/keying_end.h"
#include "records/program_state.h"

namespace tonwick {

// The oscillator with paddles on a port whose RTS is up: the keyer sounds dits and dahs
// at the header's character speed with the element weights, as the sender would. The
// decoding, when there is one, is shown as the elements are queued. Returns on Esc, with
// the tone silenced, or, when the decoding ends at word spaces, once a word is keyed.
KeyingEnd paddleKeyingLoop(ProgramState& state, DecodedKeying* decoding, bool endAtWordSpace);

}  // namespace tonwick
