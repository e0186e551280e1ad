// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/files/character_reader.h"

namespace tonwick {

// The characters of one number item, separators taken off; "Input past end of file" when
// the source is at its end before the item, "Overflow" when it is longer than the
// longest text.
std::string collectNumberItem(CharacterReader& reader);

// The value of a number item's text as a single; "Overflow" when no single holds it.
float numberItemValue(const std::string& itemText);

// One line without its line end; "Input past end of file" when the source is at its end.
std::string collectTextLine(CharacterReader& reader);

// The longest text the program holds; a longer line goes on as the next one.
inline constexpr std::size_t TEXT_SIZE_LIMIT = 32767;

}  // namespace tonwick
