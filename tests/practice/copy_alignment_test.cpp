// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_alignment.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tonwick {
namespace {

// One column as text: A (correct), A>B (A copied as B), A- (missed), +B (extra).
std::string columnsText(const std::vector<AlignedColumn>& columns) {
  std::string text;
  for (const AlignedColumn& column : columns) {
    if (!text.empty()) text += ' ';
    switch (column.kind) {
      case AlignedKind::Correct:
        text += column.sent;
        break;
      case AlignedKind::Wrong:
        // The one-character string comes first because adding a char to a literal would move a
        // pointer instead of joining text.
        text += std::string(1, column.sent) + ">" + column.copied;
        break;
      case AlignedKind::Missed:
        text += std::string(1, column.sent) + "-";
        break;
      case AlignedKind::Extra:
        text += std::string("+") + column.copied;
        break;
    }
  }
  return text;
}

TEST(CopyAlignment, CasesOfACopy) {
  struct Case {
    const char* name;
    std::string sent, copy, columns;
    // Counts in the order correct, wrong, missed, extra: PARIS copied as PARIH gives {4, 1, 0, 0}.
    CopyTally tally;
  };
  // The expected text also settles ties that the tally cannot see. In PARRIS either R could be the
  // extra one, and the second is chosen. A correct column shows the character sent, even where the
  // copy holds another with the same code.
  const Case cases[] = {
      {"all correct", "PARIS", "PARIS", "P A R I S", {5, 0, 0, 0}},
      {"a missed character leaves the rest correct", "PARIS", "PRIS", "P A- R I S", {4, 0, 1, 0}},
      {"a missed first character", "KMRSU", "MRSU", "K- M R S U", {4, 0, 1, 0}},
      {"an extra key", "PARIS", "PAXRIS", "P A +X R I S", {5, 0, 0, 1}},
      {"a wrong character", "PARIS", "PARIH", "P A R I S>H", {4, 1, 0, 0}},
      // The most correct characters first, then the fewest errors.
      {"a swapped pair keeps one of its two correct", "PARIS", "PRAIS", "P A- R +A I S", {4, 0, 1, 1}},
      {"a missed and an extra beat two wrong", "ABCDE", "ABDXE", "A B C- D +X E", {4, 0, 1, 1}},
      {"one wrong beats a missed and an extra", "ABCDE", "ABXDE", "A B C>X D E", {4, 1, 0, 0}},
      {"a wrong pair stays two wrong", "ABCDE", "ABXYE", "A B C>X D>Y E", {3, 2, 0, 0}},
      {"a doubled character is one extra", "PARIS", "PARRIS", "P A R +R I S", {5, 0, 0, 1}},
      {"an empty copy misses everything", "KMK", "", "K- M- K-", {0, 0, 3, 0}},
      {"nothing sent, keys typed", "", "AB", "+A +B", {0, 0, 0, 2}},
      {"nothing at all", "", "", "", {0, 0, 0, 0}},
      {"the copy stops early", "KMKMKMK", "KMK", "K M K M- K- M- K-", {3, 0, 4, 0}},
      // KN and "(" share -.--., a grave and a ring .--.-: the ear cannot tell them apart.
      {"a sign with the same code counts", "^\x85", "(\x86", "^ \x85", {2, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::vector<AlignedColumn> columns = alignCopy(c.sent, c.copy);
    EXPECT_EQ(columnsText(columns), c.columns) << c.name;
    EXPECT_EQ(tallyOf(columns), c.tally) << c.name;
  }
}

// The stretch counts characters sent, not keys typed. For KMRSUAPTLO copied as KMRAP, the S and U
// are missed between R and A, so five keys reach across seven characters.
TEST(CopyAlignment, AStoppedCopyIsSetAgainstTheStretchItCopied) {
  struct Case {
    const char* name;
    std::string sent, copy;
    std::size_t stretch;
  };
  const Case cases[] = {
      {"copied up to the stop", "KMRSUAPT", "KMRSU", 5},
      {"a wrong last character still reaches its own", "KMRSUAPT", "KMRSX", 5},
      {"a missed one inside the copy is inside the stretch", "KMRSUAPT", "KMSUA", 6},
      {"two missed inside the copy", "KMRSUAPTLO", "KMRAP", 7},
      {"nothing copied", "KMRSU", "", 0},
      {"nothing sent", "", "KM", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(copiedStretchOf(c.sent, c.copy), c.stretch) << c.name;
}

// A long run is aligned in pieces; one slip early and one late still cost one column each.
TEST(CopyAlignment, ALongRunKeepsItsPlaceAfterSlips) {
  // The fixed seed makes a failure repeatable with the same library.
  std::mt19937 random(7);
  // The distribution is over int because the standard does not allow char as its type, hence the
  // cast when a letter is added.
  std::uniform_int_distribution<int> letter('A', 'Z');
  std::string sent;
  for (int i = 0; i < 6000; ++i) sent += static_cast<char>(letter(random));
  std::string copy = sent;
  // From here to the insertion each copied letter sits one place early. An aligner that failed to
  // recover would mark most of some 4900 letters wrong.
  copy.erase(100, 1);
  // The sign lies outside A to Z, so it cannot match a letter sent and must cost an extra. The
  // insertion also brings the copy back to 6000 characters, so equal lengths say nothing about the
  // slips.
  copy.insert(5000, "#");
  const CopyTally tally = tallyOf(alignCopy(sent, copy));
  // Of 6000 letters sent only the erased one is missed, which leaves 5999 correct.
  EXPECT_EQ(tally, (CopyTally{5999, 0, 1, 1}));
}

}  // namespace
}  // namespace tonwick
