// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace tonwick {

// What the practice loop does with one character of a text source.
enum class TextLookupKind {
  Send,      // sends table entry `index` and prints `display`
  WordGap,   // a blank: the word gap, printed as a blank
  LineEnd,   // carriage return: the word gap and a new line
  Ignore,    // line feed
  Escape,    // Esc ends the run
  Unmapped,  // prints `display`, a backslash, and sends nothing
};

struct TextLookup {
  TextLookupKind kind = TextLookupKind::Unmapped;
  int index = 0;  // table index 0-64, for Send only
  std::string display;

  bool operator==(const TextLookup&) const = default;
};

// Classifies one character (a code page 437 byte) of a text source; the empty text, and
// any text that is not exactly one character, is Unmapped.
TextLookup lookupTextCharacter(std::string_view character);

}  // namespace tonwick
