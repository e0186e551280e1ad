// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace tonwick {

// An open text source read one character at a time, with one character of look-ahead:
// the number item and line rules must see the character after an item before deciding
// whether it belongs to it.
class CharacterReader {
 public:
  virtual ~CharacterReader() = default;
  // The next character without taking it; nothing at the end of the source.
  virtual std::optional<std::uint8_t> peek() = 0;
  // The next character if it has already arrived. The line feed that may follow a carriage
  // return is looked for this way, so that a line typed at the keyboard ends with its Enter
  // instead of waiting for one more key.
  virtual std::optional<std::uint8_t> peekArrived() { return peek(); }
  // Takes the character the last peek() or peekArrived() answered.
  virtual void advance() = 0;
};

}  // namespace tonwick
