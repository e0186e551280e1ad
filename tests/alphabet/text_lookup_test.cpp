// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet/text_lookup.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "alphabet/morse_alphabet.h"

namespace tonwick {
namespace {

using Kind = TextLookupKind;

// Built by length and not from a C string, so that byte(0) is a string of one NUL and not an empty
// one.
std::string byte(int code) { return std::string(1, static_cast<char>(code)); }

// The text in what is printed when a row fails, since several of the characters are not printable.
struct LookupCase {
  const char* what;
  std::string character;
  TextLookup expected;
};

// Each expected value gives the kind, the index into the sign table and the text to display. Index
// 0 is also the index of "A", so it means a sign only together with Kind::Send. The backslash
// stands for whatever is unmapped, and a typed backslash is itself unmapped, so the display alone
// does not tell them apart.
TEST(TextLookup, MapsEachKindOfCharacterAsTheAlphabetSays) {
  const LookupCase cases[] = {
      {"capital E", "E", {Kind::Send, 4, "E"}},
      {"small e folds to its capital", "e", {Kind::Send, 4, "E"}},
      {"small z", "z", {Kind::Send, 25, "Z"}},
      {"digit 0", "0", {Kind::Send, 26, "0"}},
      {"digit 9", "9", {Kind::Send, 35, "9"}},
      {"full stop, first sign", ".", {Kind::Send, 36, "."}},
      {"@ is AS", "@", {Kind::Send, 44, "@"}},
      {"^ is KN", "^", {Kind::Send, 46, "^"}},
      {"( shares KN's code", "(", {Kind::Send, 52, "("}},
      {"$, last sign", "$", {Kind::Send, 56, "$"}},
      {"quotation mark", "\"", {Kind::Send, 57, "\""}},
      {"a umlaut, code 132", byte(132), {Kind::Send, 58, byte(132)}},
      {"a grave, code 133", byte(133), {Kind::Send, 59, byte(133)}},
      {"a ring, code 134", byte(134), {Kind::Send, 60, byte(134)}},
      {"e acute, code 130", byte(130), {Kind::Send, 61, byte(130)}},
      {"n tilde, code 164", byte(164), {Kind::Send, 62, byte(164)}},
      {"o umlaut, code 148", byte(148), {Kind::Send, 63, byte(148)}},
      {"u umlaut, code 129", byte(129), {Kind::Send, 64, byte(129)}},
      {"capital A umlaut does not fold", byte(142), {Kind::Unmapped, 0, "\\"}},
      {"capital U umlaut does not fold", byte(154), {Kind::Unmapped, 0, "\\"}},
      {"blank", " ", {Kind::WordGap, 0, " "}},
      {"carriage return", "\r", {Kind::LineEnd, 0, ""}},
      {"line feed", "\n", {Kind::Ignore, 0, ""}},
      {"Esc", byte(27), {Kind::Escape, 0, ""}},
      {"tab", "\t", {Kind::Unmapped, 0, "\\"}},
      {"!", "!", {Kind::Unmapped, 0, "\\"}},
      {"&", "&", {Kind::Unmapped, 0, "\\"}},
      {"<", "<", {Kind::Unmapped, 0, "\\"}},
      {"[", "[", {Kind::Unmapped, 0, "\\"}},
      {"{", "{", {Kind::Unmapped, 0, "\\"}},
      {"|", "|", {Kind::Unmapped, 0, "\\"}},
      {"backslash itself", "\\", {Kind::Unmapped, 0, "\\"}},
      {"NUL", byte(0), {Kind::Unmapped, 0, "\\"}},
      {"empty text", "", {Kind::Unmapped, 0, "\\"}},
      {"two characters (an extended key)", std::string{'\0', 71}, {Kind::Unmapped, 0, "\\"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(lookupTextCharacter(c.character), c.expected) << c.what;
  }
}

// Runs through all 256 byte values and collects the indices that are sent. The set counts "e" and
// "E" once, as both give index 4.
TEST(TextLookup, EveryByteHasAKindAndNoneReachesTheLastEntry) {
  const std::set<Kind> kinds{Kind::Send,   Kind::WordGap, Kind::LineEnd,
                             Kind::Ignore, Kind::Escape,  Kind::Unmapped};
  std::set<int> sentIndices;
  // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const TextLookup result = lookupTextCharacter(byte(code));
    ASSERT_TRUE(kinds.count(result.kind)) << "code " << code;
    if (result.kind == Kind::Send) {
      // These two bounds are ASSERTs so that a bad index ends the test before MORSE_SIGNS is read
      // with it.
      ASSERT_GE(result.index, 0) << "code " << code;
      ASSERT_LE(result.index, 64) << "code " << code;
      // The display is the table's own symbol and not the character typed: "z" shows as "Z".
      EXPECT_EQ(result.display, MORSE_SIGNS[result.index].symbol) << "code " << code;
      sentIndices.insert(result.index);
    } else if (result.kind == Kind::Unmapped) {
      EXPECT_EQ(result.display, "\\") << "code " << code;
    }
  }
  // Every entry but "CH" can be reached by some character.
  EXPECT_EQ(sentIndices.size(), 65u);
  EXPECT_FALSE(sentIndices.count(65));
}

// Shows that the Koch order and the entries 0 to 42 match one to one: 43 characters, each with an
// index in that range, and 43 different indices. A character listed twice would leave the set at
// 42 or fewer.
TEST(TextLookup, EveryKochCharacterIsSentFromTheFortyThreeEntrySet) {
  ASSERT_EQ(KOCH_ORDER.size(), 43u);
  std::set<int> indices;
  for (char c : KOCH_ORDER) {
    const TextLookup result = lookupTextCharacter(std::string(1, c));
    EXPECT_EQ(result.kind, Kind::Send) << c;
    EXPECT_GE(result.index, 0) << c;
    EXPECT_LE(result.index, 42) << c;
    indices.insert(result.index);
  }
  EXPECT_EQ(indices.size(), 43u) << "each sign of the set appears once";
}

}  // namespace
}  // namespace tonwick
