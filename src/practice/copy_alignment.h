// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tonwick {

// How one column of the copy, set against what was sent, came out.
enum class AlignedKind { Correct, Wrong, Missed, Extra };

// One column of the alignment. `sent` is 0 for an extra key, `copied` 0 for a missed
// character; both are code page 437 bytes.
struct AlignedColumn {
  AlignedKind kind = AlignedKind::Correct;
  char sent = 0;
  char copied = 0;

  bool operator==(const AlignedColumn&) const = default;
};

struct CopyTally {
  int correct = 0;
  int wrong = 0;
  int missed = 0;
  int extra = 0;

  bool operator==(const CopyTally&) const = default;
};

// Whether a copied character stands for the sent one: the same sign, or a sign with the
// same Morse code (the ear cannot tell "(" from KN, or a ring from a grave accent).
bool sameSign(char sent, char copied);

// Sets the copy against what was sent as a careful marker would: a correct character is
// worth a missed and an extra one around it, and of line-ups alike in that the one with
// the fewest wrong, missed and extra characters wins. So one missed character never makes
// the later ones wrong, "ABCDE" copied as "ABDXE" is C missed and X extra (four correct),
// not two wrong, yet "ABXDE" is C copied as X. Neither text holds blanks or line ends; the
// callers leave them out.
std::vector<AlignedColumn> alignCopy(std::string_view sent, std::string_view copy);

// How much of `sent`, from its start, the copy is best set against when the user stopped
// copying somewhere in it: what came after that point was never copied, so it is neither
// missed nor allowed to pull the line-up towards it. Of equally good ends the later wins.
std::size_t copiedStretchOf(std::string_view sent, std::string_view copy);

CopyTally tallyOf(const std::vector<AlignedColumn>& columns);

}  // namespace tonwick
