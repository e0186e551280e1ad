// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/manual_key_sending.h"

#include "keying/key_oscillator.h"
#include "setup/send_text_listing.h"

namespace tonwick {

void runManualKeySending(ProgramState& state) {
  // The function keys change the tone and speeds and pause here as in any practice run.
  Keyboard::LiveControls liveControls(state.platform.keyboard);
  listSendText(state);
  keyOscillatorLoop(state);
}

}  // namespace tonwick
