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

// Sets the copy against what was sent with the fewest changes (a wrong, missed or extra
// character each cost one), so that one missed character does not make every later one
// wrong. Where a wrong character and a missed-plus-extra pair cost the same, the column
// counts as wrong: a swapped pair is two wrong characters. Neither text holds blanks or
// line ends; the callers leave them out.
std::vector<AlignedColumn> alignCopy(std::string_view sent, std::string_view copy);

CopyTally tallyOf(const std::vector<AlignedColumn>& columns);

}  // namespace tonwick
