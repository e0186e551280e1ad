// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// Why a hand-key loop returned.
enum class KeyingEnd {
  Escape,     // the user pressed Esc
  WordKeyed,  // the decoding showed a word space after keyed text (the echo trainer)
};

}  // namespace tonwick
