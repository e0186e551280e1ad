// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace tonwick {

// PC scan codes of the extended keys, as the second character of their key text.
namespace scan {
inline constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t SHIFT_F1 = 84;  // Shift-F1..F10 are 84..93
inline constexpr std::uint8_t CTRL_F1 = 94;   // Ctrl-F1..F10 are 94..103
inline constexpr std::uint8_t ALT_F1 = 104;   // Alt-F1..F10 are 104..113
inline constexpr std::uint8_t HOME = 71;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t PAGE_UP = 73;
inline constexpr std::uint8_t LEFT = 75;
inline constexpr std::uint8_t RIGHT = 77;
inline constexpr std::uint8_t END = 79;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::uint8_t PAGE_DOWN = 81;
inline constexpr std::uint8_t INSERT = 82;
inline constexpr std::uint8_t DELETE = 83;
inline constexpr std::uint8_t CTRL_LEFT = 115;
inline constexpr std::uint8_t CTRL_RIGHT = 116;
inline constexpr std::uint8_t CTRL_END = 117;
inline constexpr std::uint8_t CTRL_HOME = 119;
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
}  // namespace scan

// Control characters the program compares key texts with.
inline constexpr char KEY_BACKSPACE = 8;
inline constexpr char KEY_TAB = 9;
inline constexpr char KEY_ENTER = 13;
inline constexpr char KEY_ESC = 27;

// One key press as a keyboard backend reports it.
struct KeyPress {
  // The PC key text: one character (code page 437) for an ordinary key, or a zero
  // character followed by the scan code for an extended key.
  std::string text;
  // 1-10 when the key is F1-F10, with any of Shift, Ctrl or Alt held; else 0. Armed keys
  // are captured by this number whatever the modifiers.
  int functionKey = 0;
  // Ctrl-C or Ctrl-Break: never a key text, always the end of the program.
  bool ctrlBreak = false;

  static KeyPress character(unsigned char code) { return {std::string(1, static_cast<char>(code)), 0, false}; }
  static KeyPress extended(std::uint8_t scanCode, int functionKey = 0) {
    return {std::string{'\0', static_cast<char>(scanCode)}, functionKey, false};
  }
  static KeyPress function(int n) { return extended(static_cast<std::uint8_t>(scan::F1 + n - 1), n); }
  static KeyPress breakKey() { return {std::string(), 0, true}; }

  bool operator==(const KeyPress&) const = default;
};

}  // namespace tonwick
