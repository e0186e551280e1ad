// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "keying/decoded_keying.h"
#include "records/program_state.h"
#include "training/band_on_air.h"
#include "training/echo_judging.h"
#include "training/echo_words.h"

namespace tonwick {

// The echo trainer on the practice screen, the key line open: a word is sent, the learner
// keys it back, and once the learner's gap after it has grown to a word space the decoded
// word is judged. A right one is acknowledged with a short high "R" and the next word
// follows; a wrong one shows what was sent and keyed and is sent again, up to ECHO_TRIES
// times. Ends on Esc, or when a file's words are used up. The copy window shows what the
// decoder reads, as hand-key decoding does.
std::vector<EchoWord> runEchoTest(ProgramState& state, EchoWords& words, DecodedKeying& decoding, BandOnAir& onAir);

// The result on the whole screen, with the learner's timing; waits for a key.
void showEchoResult(ProgramState& state, const EchoTally& tally, const KeyingTiming& timing,
                    const std::string& logFailure);

}  // namespace tonwick
