// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The six numbers of the element weights file, in file order.
struct ElementWeights {
  float markWeight = 0;      // a dit lasts markWeight dit units
  float dahLength = 0;       // a dah before weighting, in dit units
  float elementSpace = 0;    // silence after every mark, in dit units
  float characterSpace = 0;  // whole gap between characters, in spacing units
  float wordSpace = 0;       // whole gap between words, in spacing units
  float keyPort = 0;         // serial port of the hand key: 1 or 2
};

}  // namespace tonwick
