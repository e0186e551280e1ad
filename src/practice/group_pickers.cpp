// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/group_pickers.h"

#include "practice/focus_weights.h"
#include "sender/player.h"

namespace tonwick {
namespace {

void closeGroupAndLine(ProgramState& state) {
  PracticeState& practice = state.practice;
  if (practice.groupChars == GROUP_LENGTH) {
    state.platform.console.printText(" ");
    sendWordGap(state);
    practice.groupChars = 0;
    ++practice.groupsOnLine;
  }
  if (practice.groupsOnLine == GROUPS_PER_LINE && practice.groupChars == 0) {
    state.platform.console.endLine();
    practice.groupsOnLine = 0;
  }
}

// The integer part of r x count for a draw r in [0, 1). Multiplied in double precision,
// where the product of the largest draw stays below count; in single precision it could
// round up to count itself and pick past the end.
int drawBelow(ProgramState& state, float count) {
  const double draw = state.platform.random.nextRandom();
  return static_cast<int>(draw * count);
}

}  // namespace

int nextRandomIndex(ProgramState& state) {
  closeGroupAndLine(state);
  PracticeState& practice = state.practice;
  const int index = practice.focusWeights.empty() ? drawBelow(state, practice.setSize)
                                                   : drawWeighted(practice.focusWeights, practice.focusDraws);
  ++state.practice.groupChars;
  return index;
}

std::string nextStringCharacter(ProgramState& state) {
  closeGroupAndLine(state);
  PracticeState& practice = state.practice;
  const float count = practice.pickCount;
  const bool repeatsLast = practice.repeatTwice == 1 && practice.lastPick != 0;
  const auto drawPosition = [&] {
    return practice.focusWeights.empty() ? drawBelow(state, count) + 1
                                         : drawWeighted(practice.focusWeights, practice.focusDraws) + 1;
  };
  int candidate = repeatsLast ? practice.lastPick : drawPosition();
  // Positions are compared, not characters; with two or more positions at most one is
  // excluded, so the draws end.
  while (count > 1 && (candidate == practice.lastDoubledPick ||
                       (practice.avoidRepeat == 1 && candidate == practice.lastPick))) {
    candidate = drawPosition();
  }
  const std::size_t position = static_cast<std::size_t>(candidate);
  std::string character;
  if (position <= practice.pickString.size()) character = practice.pickString.substr(position - 1, 1);
  ++practice.groupChars;
  if (practice.lastPick == candidate) practice.lastDoubledPick = candidate;
  practice.lastPick = candidate;
  return character;
}

}  // namespace tonwick
