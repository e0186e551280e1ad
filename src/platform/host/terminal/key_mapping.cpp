// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/key_mapping.h"

#include <array>

#include "platform/screen/code_page_437.h"

// After our own headers: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#define NCURSES_NOMACROS
#include <curses.h>

namespace tonwick {
namespace {

static_assert(CTRL_LEFT_KEY_CODE > KEY_MAX + 1000, "our key codes must not meet curses' own");

// curses numbers modified function keys in groups of twelve: plain, Shift, Ctrl,
// Ctrl-Shift, Alt. The PC has no Ctrl-Shift codes; Ctrl stands for them.
enum class Modifier { None, Shift, Ctrl, CtrlShift, Alt, Count };

std::uint8_t scanCodeOfFunctionKey(int n, Modifier modifier) {
  if (n <= 10) {
    switch (modifier) {
      case Modifier::None:
        return static_cast<std::uint8_t>(scan::F1 + n - 1);
      case Modifier::Shift:
        return static_cast<std::uint8_t>(scan::SHIFT_F1 + n - 1);
      case Modifier::Ctrl:
      case Modifier::CtrlShift:
        return static_cast<std::uint8_t>(scan::CTRL_F1 + n - 1);
      default:
        return static_cast<std::uint8_t>(scan::ALT_F1 + n - 1);
    }
  }
  // F11 and F12 and their variants lie in pairs from 133 on: plain, Shift, Ctrl, Alt.
  const int pair = [modifier] {
    switch (modifier) {
      case Modifier::None:
        return 0;
      case Modifier::Shift:
        return 1;
      case Modifier::Ctrl:
      case Modifier::CtrlShift:
        return 2;
      default:
        return 3;
    }
  }();
  return static_cast<std::uint8_t>(scan::F11 + 2 * pair + (n - 11));
}

constexpr unsigned char CTRL_C = 3;
constexpr unsigned char BACKSPACE_CODE = 8;
constexpr unsigned char ENTER_CODE = 13;
constexpr unsigned char DELETE_CODE = 127;
constexpr std::uint8_t SHIFT_TAB_SCAN_CODE = 15;

constexpr std::uint8_t KEYPAD_CENTRE_SCAN_CODE = 76;
constexpr char32_t FIRST_C1_CONTROL = 0x80;
constexpr char32_t LAST_C1_CONTROL = 0x9F;

}  // namespace

std::optional<KeyPress> keyPressOfFunctionKey(int cursesNumber) {
  const int group = (cursesNumber - 1) / FUNCTION_KEYS_PER_GROUP;
  if (cursesNumber < 1 || group >= static_cast<int>(Modifier::Count)) return std::nullopt;
  const int n = (cursesNumber - 1) % FUNCTION_KEYS_PER_GROUP + 1;
  return KeyPress::extended(scanCodeOfFunctionKey(n, static_cast<Modifier>(group)), n <= 10 ? n : 0);
}

std::optional<KeyPress> keyPressOfKeyCode(int keyCode) {
  if (keyCode >= KEY_F0 && keyCode <= KEY_F(63)) return keyPressOfFunctionKey(keyCode - KEY_F0);
  switch (keyCode) {
    case KEY_UP:
      return KeyPress::extended(scan::UP);
    case KEY_DOWN:
      return KeyPress::extended(scan::DOWN);
    case KEY_LEFT:
      return KeyPress::extended(scan::LEFT);
    case KEY_RIGHT:
      return KeyPress::extended(scan::RIGHT);
    case KEY_HOME:
    case KEY_A1:
      return KeyPress::extended(scan::HOME);
    case KEY_END:
    case KEY_C1:
      return KeyPress::extended(scan::END);
    case KEY_PPAGE:
    case KEY_A3:
      return KeyPress::extended(scan::PAGE_UP);
    case KEY_NPAGE:
    case KEY_C3:
      return KeyPress::extended(scan::PAGE_DOWN);
    case KEY_B2:
    case KEY_BEG:
      return KeyPress::extended(KEYPAD_CENTRE_SCAN_CODE);
    case KEY_IC:
      return KeyPress::extended(scan::INSERT);
    case KEY_DC:
      return KeyPress::extended(scan::DELETE);
    case KEY_BTAB:
      return KeyPress::extended(SHIFT_TAB_SCAN_CODE);
    case KEY_BACKSPACE:
      return KeyPress::character(BACKSPACE_CODE);
    case KEY_ENTER:
      return KeyPress::character(ENTER_CODE);
    case CTRL_LEFT_KEY_CODE:
      return KeyPress::extended(scan::CTRL_LEFT);
    case CTRL_RIGHT_KEY_CODE:
      return KeyPress::extended(scan::CTRL_RIGHT);
    case CTRL_HOME_KEY_CODE:
      return KeyPress::extended(scan::CTRL_HOME);
    case CTRL_END_KEY_CODE:
      return KeyPress::extended(scan::CTRL_END);
    default:
      return std::nullopt;
  }
}

std::optional<KeyPress> keyPressOfCharacter(char32_t character) {
  if (character == CTRL_C) return KeyPress::breakKey();
  // Terminals send Delete (127) for the Backspace key, some Ctrl-H (8); both are the PC's 8.
  if (character == DELETE_CODE) return KeyPress::character(BACKSPACE_CODE);
  if (character < DELETE_CODE) return KeyPress::character(static_cast<unsigned char>(character));
  if (const auto code = codePage437OfUnicode(character)) return KeyPress::character(*code);
  if (character >= FIRST_C1_CONTROL && character <= LAST_C1_CONTROL) return std::nullopt;
  return KeyPress::character(UNSHOWN_CHARACTER);
}

std::vector<KeySequence> xtermKeySequences() {
  // xterm's modifier parameter: 2 Shift, 5 Ctrl, 6 Ctrl-Shift, 3 Alt, in curses' group order.
  constexpr std::array<char, 4> MODIFIER_PARAMETERS = {'2', '5', '6', '3'};
  // F1-F4 end in P-S after "1;m"; F5-F12 are "n;m~".

  std::vector<KeySequence> sequences;
  for (std::size_t group = 0; group < MODIFIER_PARAMETERS.size(); ++group) {
    const std::string modifier(1, MODIFIER_PARAMETERS[group]);
    for (int n = 1; n <= FUNCTION_KEYS_PER_GROUP; ++n) {
      const std::string sequence =
          n <= 4 ? "\033[1;" + modifier + static_cast<char>('P' + n - 1)
                 : "\033[" + std::to_string(F5_TO_F12_TILDE_NUMBERS[n - 5]) + ";" + modifier + "~";
      const int cursesNumber = static_cast<int>(group + 1) * FUNCTION_KEYS_PER_GROUP + n;
      sequences.push_back({"", sequence, KEY_F(cursesNumber)});
    }
  }
  // Home and End as the VT220 family, rxvt and xterm send them: a TERM that names another
  // terminal than the one in use (xterm-256color inside tmux) still finds them.
  for (const char* home : {"\033[1~", "\033[7~", "\033[H", "\033OH"})
    sequences.push_back({"", home, KEY_HOME});
  for (const char* end : {"\033[4~", "\033[8~", "\033[F", "\033OF"}) sequences.push_back({"", end, KEY_END});
  sequences.push_back({"kLFT5", "\033[1;5D", CTRL_LEFT_KEY_CODE});
  sequences.push_back({"kRIT5", "\033[1;5C", CTRL_RIGHT_KEY_CODE});
  sequences.push_back({"kHOM5", "\033[1;5H", CTRL_HOME_KEY_CODE});
  sequences.push_back({"kEND5", "\033[1;5F", CTRL_END_KEY_CODE});
  return sequences;
}

}  // namespace tonwick
