// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet/text_lookup.h"

#include "alphabet/morse_alphabet.h"

namespace tonwick {
namespace {

// The punctuation, the prosign characters, the quotation mark and the seven accented
// letters stand in the table as one-byte symbols from this entry to the last one a
// character can reach; searching them in table order is the order the lookup tests them.
constexpr int FIRST_SIGN_INDEX = 36;
constexpr int LAST_CHARACTER_INDEX = 64;
constexpr int FIRST_DIGIT_INDEX = 26;
constexpr char BACKSLASH = '\\';
constexpr unsigned char ESC = 27;

TextLookup send(int index) { return {TextLookupKind::Send, index, std::string(MORSE_SIGNS[index].symbol)}; }

}  // namespace

TextLookup lookupTextCharacter(std::string_view character) {
  if (character.size() != 1) return {TextLookupKind::Unmapped, 0, std::string(1, BACKSLASH)};
  const auto code = static_cast<unsigned char>(character.front());
  if (code == ' ') return {TextLookupKind::WordGap, 0, " "};
  if (code == '\r') return {TextLookupKind::LineEnd, 0, ""};
  if (code == '\n') return {TextLookupKind::Ignore, 0, ""};
  for (int index = FIRST_SIGN_INDEX; index <= LAST_CHARACTER_INDEX; ++index) {
    if (MORSE_SIGNS[index].symbol == character) return send(index);
  }
  // Only the unaccented letters fold: the test compares codes, not letters.
  const unsigned char capital = (code >= 'a' && code <= 'z') ? code - ('a' - 'A') : code;
  if (capital >= 'A' && capital <= 'Z') return send(capital - 'A');
  if (code >= '0' && code <= '9') return send(code - '0' + FIRST_DIGIT_INDEX);
  if (code == ESC) return {TextLookupKind::Escape, 0, ""};
  return {TextLookupKind::Unmapped, 0, std::string(1, BACKSLASH)};
}

}  // namespace tonwick
