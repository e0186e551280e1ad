// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/files/character_reader.h"
#include "platform/keys/keyboard.h"

namespace tonwick {

// The keyboard opened as a file ("con"): raw, one key per read, no echo. Control keys
// arrive as their codes (Ctrl-Z is an ordinary character here), an extended key as two
// characters, 0 and its scan code. Armed keys never arrive: the keyboard turns them into
// events. The device has no end.
class KeyboardDeviceReader final : public CharacterReader {
 public:
  explicit KeyboardDeviceReader(Keyboard& keyboard) : keyboard_(keyboard) {}

  std::optional<std::uint8_t> peek() override;
  std::optional<std::uint8_t> peekArrived() override;
  void advance() override;

 private:
  Keyboard& keyboard_;
  std::string pending_;  // the characters of the last key not yet read
};

}  // namespace tonwick
