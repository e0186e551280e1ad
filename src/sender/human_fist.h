// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/numbers/seeded_draws.h"

namespace tonwick {

enum class FistElement { Dit, Dah, ElementGap, CharacterGap, WordGap };

// Sending as a hand keys it, from the run's own draws: every element and gap a little off its planned length, with
// a learner's tendency to make dahs long. The variation lies in what is requested, so the
// tone service still knows each request ahead, and every character is printed only once
// its last element has been heard, as with the machine's own timing.
//
// Each length is its plan's times a share drawn evenly from a band: dits 0.95-1.05, dahs
// 1.01-1.11 (6 % long on average), element gaps 0.92-1.08, character and word gaps
// 0.90-1.10.
float humanFistShare(FistElement element, SeededDraws& draws);

}  // namespace tonwick
