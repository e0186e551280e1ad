// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/keyboard_device_reader.h"

namespace tonwick {

std::optional<std::uint8_t> KeyboardDeviceReader::peek() {
  if (pending_.empty()) {
    // A Ctrl-Break during the wait ends the program only once the read has its key, the
    // way the keyboard device has always behaved.
    {
      Keyboard::BreakDeferral deferral(keyboard_);
      pending_ = keyboard_.waitForKey();
    }
    keyboard_.throwIfBreakNoted();
  }
  return static_cast<std::uint8_t>(pending_.front());
}

std::optional<std::uint8_t> KeyboardDeviceReader::peekArrived() {
  if (pending_.empty()) {
    keyboard_.capture();
    if (!keyboard_.hasKey()) return std::nullopt;
    pending_ = keyboard_.takeKey();
  }
  return static_cast<std::uint8_t>(pending_.front());
}

void KeyboardDeviceReader::advance() {
  if (peek()) pending_.erase(0, 1);
}

}  // namespace tonwick
