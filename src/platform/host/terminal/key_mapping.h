// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/keys/key_press.h"

namespace tonwick {

// The decisions of the terminal's key reading, kept free of the terminal itself so that
// each key can be checked on its own: which curses key becomes which PC key text.

// Key codes of our own for keys that curses has no fixed code for. They lie far above the
// codes curses hands out to keys of extended terminal descriptions.
inline constexpr int CTRL_LEFT_KEY_CODE = 0x2000;
inline constexpr int CTRL_RIGHT_KEY_CODE = 0x2001;
inline constexpr int CTRL_HOME_KEY_CODE = 0x2002;
inline constexpr int CTRL_END_KEY_CODE = 0x2003;

// A curses key code (KEY_UP, KEY_F(13), one of ours above) as a PC key, or nothing for
// a key the program has no use for.
std::optional<KeyPress> keyPressOfKeyCode(int keyCode);

// F1 to F60 in curses' numbering (KEY_F(n)): F1-F12 plain, then groups of twelve with
// Shift, Ctrl, Ctrl-Shift and Alt. Nothing outside it.
inline constexpr int FUNCTION_KEYS_PER_GROUP = 12;
std::optional<KeyPress> keyPressOfFunctionKey(int cursesNumber);

// The numbers of F5 to F12 in the sequences "Esc [ n ~" of xterm and the VT220.
inline constexpr std::array<int, 8> F5_TO_F12_TILDE_NUMBERS = {15, 17, 18, 19, 20, 21, 23, 24};

// A typed character as a PC key: ASCII and control codes as themselves, Ctrl-C as
// Ctrl-Break, Delete as Backspace, other letters by their code page 437 code. A character
// the code page cannot show (the euro sign, Cyrillic, kana) becomes UNSHOWN_CHARACTER.
// Nothing for codes that are not characters (C1 controls).
// Typed characters that code page 437 cannot show arrive as the backslash, the character
// the trainer prints for every character without a Morse sign: in the copy window and in
// keyboard mode alike they show as one, where dropping them would let keys vanish unseen.
inline constexpr unsigned char UNSHOWN_CHARACTER = '\\';
std::optional<KeyPress> keyPressOfCharacter(char32_t character);

// An escape sequence that terminals of the xterm family send, to be taught to curses
// when the terminal description lacks it. terminfoName names the description's own
// entry for the key, if it has one, whose sequence is then bound to the same code.
struct KeySequence {
  std::string terminfoName;
  std::string sequence;
  int keyCode = 0;
};

// Shift, Ctrl, Ctrl-Shift and Alt with F1-F12 (as KEY_F(13) to KEY_F(60)), the usual
// forms of Home and End, and Ctrl with Left, Right, Home and End.
std::vector<KeySequence> xtermKeySequences();

}  // namespace tonwick
