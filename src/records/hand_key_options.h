// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// How the key on the serial port is read.
enum class KeyerMode {
  Straight,  // one contact on CTS that sounds while it is closed
  IambicA,   // paddles on CTS (dit) and DSR (dah); a squeeze ends with the element sounding
  IambicB,   // as A, and a squeeze released during an element adds the opposite one
};

// The hand-key practice options of the command line. With none given the practice is
// the classic straight-key oscillator.
struct HandKeyOptions {
  KeyerMode keyer = KeyerMode::Straight;
  bool paddleSwap = false;  // dit on DSR and dah on CTS
  bool decode = false;      // what the user keys is shown as text in the copy window
};

}  // namespace tonwick
