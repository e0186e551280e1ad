// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tonwick {

// The glyph a terminal shows for a code page 437 cell. Codes 0-31 and 127 show their
// pictures (24 is an up arrow, 25 a down arrow) rather than acting; code 0 is a blank.
char32_t unicodeOfCodePage437(std::uint8_t code);

// What a terminal whose character set is not Unicode shows for a code page 437 cell: the
// code itself below 128, else its nearest ASCII character (é -> e, an arrow -> ^ v < >, a
// box line -> - | +, a block -> #, as --progress draws its bars).
char asciiStandInOfCodePage437(std::uint8_t code);

// The code page 437 code of a character typed on a Unicode keyboard (ä -> 132), or nothing
// when the code page has no such character. Control codes and the picture glyphs of 1-31
// and 127 are never answered: a typed arrow must not become a control key.
std::optional<std::uint8_t> codePage437OfUnicode(char32_t character);

// A text of code page 437 codes written in UTF-8, each code as its glyph; codes below 128
// stay as they are. File names typed into the program are opened by these names.
std::string utf8OfCodePage437(std::string_view codes);

}  // namespace tonwick
