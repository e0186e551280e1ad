// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "keying/decoded_keying.h"
#include "keying/keying_end.h"
#include "records/program_state.h"

namespace tonwick {

// The tone of one key-down, in ToneUnits (about 11.3 s): a key held longer falls silent
// until it is released and closed again.
inline constexpr float KEY_TONE_UNITS = 200;

// The key port from the weights: below 1 or above 2 becomes 1, stored back so that the
// choice holds for the rest of the run. Answers the port to open, 1 or 2.
int normaliseKeyPort(float& keyPort);

// The key tone in whole hertz, as the tone service takes it: halves go to the even neighbour.
int keyToneHz(const TrainerSettings& settings);

// Sounds the tone while the key is closed, or while the keyer sounds the paddles' elements;
// with decoding, what is keyed is shown in the copy window. Returns on Esc, with the tone silenced.
void keyOscillatorLoop(ProgramState& state);

// The parts of that loop for a trainer that keeps its own decoding across several runs
// of the key: the key port selected and its RTS raised (with the port's notice in the send
// window), the key the program's until the hold answered ends (a terminal's key events,
// an input device's grab given back then); and the key run until Esc or, with
// endAtWordSpace, until the decoding shows a word space after keyed text.
[[nodiscard]] KeyLineService::Keying openKeyLine(ProgramState& state);
KeyingEnd runKeying(ProgramState& state, DecodedKeying* decoding, bool endAtWordSpace);

// A key port that has stopped answering (an adapter unplugged) is told in the send
// window, once; the loop goes on until Esc, and the next openKeyLine opens it again.
void tellIfKeyPortStopped(ProgramState& state);

}  // namespace tonwick
