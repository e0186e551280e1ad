// SPDX-License-Identifier: GPL-3.0-or-later
#include "sender/human_fist.h"

namespace tonwick {
namespace {

// Varies a planned length by a share: the kind of element fixes a band, and one draw places the
// share evenly inside it.
struct Band {
  float centre;
  float halfWidth;
};

Band bandOf(FistElement element) {
  switch (element) {
    case FistElement::Dit:
      return {1.0F, 0.05F};
    case FistElement::Dah:
      return {1.06F, 0.05F};
    case FistElement::ElementGap:
      return {1.0F, 0.08F};
    case FistElement::CharacterGap:
    case FistElement::WordGap:
      break;
  }
  return {1.0F, 0.10F};
}

}  // namespace

float humanFistShare(FistElement element, SeededDraws& draws) {
  const Band band = bandOf(element);
  const float even = static_cast<float>(draws.below(2001)) / 1000.0F - 1.0F;  // -1 .. 1
  // For a dah, an even of 0.5 gives 1.06 + 0.05 * 0.5 = 1.085.
  return band.centre + band.halfWidth * even;
}

}  // namespace tonwick
