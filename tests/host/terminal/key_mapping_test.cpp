// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/key_mapping.h"

#include <gtest/gtest.h>

#include <set>

// After our own headers: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#define NCURSES_NOMACROS
#include <curses.h>

namespace tonwick {
namespace {

// Checks how curses key codes, typed characters and xterm escape sequences turn into PC key
// presses. Two tables of cases feed two loops: key codes go through keyPressOfKeyCode, characters
// through keyPressOfCharacter, and an empty optional means that the key is dropped. The sequence
// tests take the list from xtermKeySequences and pass its key codes to keyPressOfKeyCode as well,
// so the list and the mapping have to agree on the numbers. A case's name appears when its check
// fails.
struct KeyCodeCase {
  const char* name;
  int keyCode;
  KeyPress expected;
};

// Scan codes as the PC keyboard gives them.
const KeyCodeCase KEY_CODE_CASES[] = {
    {"F1", KEY_F(1), KeyPress::extended(59, 1)},
    {"F10", KEY_F(10), KeyPress::extended(68, 10)},
    {"F11", KEY_F(11), KeyPress::extended(133)},
    {"F12", KEY_F(12), KeyPress::extended(134)},
    {"Shift-F1", KEY_F(13), KeyPress::extended(84, 1)},
    {"Shift-F10", KEY_F(22), KeyPress::extended(93, 10)},
    {"Shift-F12", KEY_F(24), KeyPress::extended(136)},
    {"Ctrl-F1", KEY_F(25), KeyPress::extended(94, 1)},
    {"Ctrl-F11", KEY_F(35), KeyPress::extended(137)},
    {"Ctrl-Shift-F3 as Ctrl-F3", KEY_F(39), KeyPress::extended(96, 3)},
    {"Alt-F1", KEY_F(49), KeyPress::extended(104, 1)},
    {"Alt-F10", KEY_F(58), KeyPress::extended(113, 10)},
    {"Alt-F12", KEY_F(60), KeyPress::extended(140)},
    {"Up", KEY_UP, KeyPress::extended(72)},
    {"Down", KEY_DOWN, KeyPress::extended(80)},
    {"Left", KEY_LEFT, KeyPress::extended(75)},
    {"Right", KEY_RIGHT, KeyPress::extended(77)},
    {"Home", KEY_HOME, KeyPress::extended(71)},
    {"keypad Home", KEY_A1, KeyPress::extended(71)},
    {"keypad centre", KEY_B2, KeyPress::extended(76)},
    {"keypad centre as Begin", KEY_BEG, KeyPress::extended(76)},
    {"End", KEY_END, KeyPress::extended(79)},
    {"PgUp", KEY_PPAGE, KeyPress::extended(73)},
    {"PgDn", KEY_NPAGE, KeyPress::extended(81)},
    {"Ins", KEY_IC, KeyPress::extended(82)},
    {"Del", KEY_DC, KeyPress::extended(83)},
    {"Shift-Tab", KEY_BTAB, KeyPress::extended(15)},
    {"Backspace key", KEY_BACKSPACE, KeyPress::character(8)},
    {"keypad Enter", KEY_ENTER, KeyPress::character(13)},
    {"Ctrl-Left", CTRL_LEFT_KEY_CODE, KeyPress::extended(115)},
    {"Ctrl-Right", CTRL_RIGHT_KEY_CODE, KeyPress::extended(116)},
    {"Ctrl-End", CTRL_END_KEY_CODE, KeyPress::extended(117)},
    {"Ctrl-Home", CTRL_HOME_KEY_CODE, KeyPress::extended(119)},
};

TEST(KeyMapping, CursesKeysBecomePcKeyTexts) {
  for (const auto& testCase : KEY_CODE_CASES) {
    // The expected press is wrapped in an optional because the mapping returns one; a key wrongly
    // dropped then shows as a mismatch, with no empty optional read.
    EXPECT_EQ(keyPressOfKeyCode(testCase.keyCode), std::optional(testCase.expected)) << testCase.name;
  }
}

TEST(KeyMapping, KeysWithoutPcMeaningAreDropped) {
  // KEY_F(0) and KEY_F(61) lie just outside the mapped function keys 1 to 60, which are five
  // blocks of twelve: plain, Shift, Ctrl, Ctrl-Shift and Alt. KEY_SLEFT is a real key, but
  // Shift-Left has no press of its own here.
  for (const int keyCode : {KEY_F(0), KEY_F(61), KEY_MOUSE, KEY_RESIZE, KEY_SLEFT}) {
    EXPECT_EQ(keyPressOfKeyCode(keyCode), std::nullopt) << keyname(keyCode);
  }
}

struct CharacterCase {
  const char* name;
  char32_t character;
  // Empty when the character must yield no key press at all, which differs from the backslash
  // given for a character without a place in the code page.
  std::optional<KeyPress> expected;
};

// The arrow and the house guard against a plain lookup by glyph: code page 437 draws them at 24
// and 127, numbers that as typed characters mean Ctrl-X and Delete. Octal 177 is 127, and it must
// give 8, just as Ctrl-H does.
const CharacterCase CHARACTER_CASES[] = {
    {"letter", U'a', KeyPress::character('a')},
    {"blank", U' ', KeyPress::character(' ')},
    {"tilde", U'~', KeyPress::character('~')},
    {"Enter in raw mode", U'\r', KeyPress::character(13)},
    {"Tab", U'\t', KeyPress::character(9)},
    {"Esc", U'\033', KeyPress::character(27)},
    {"Ctrl-A", U'\001', KeyPress::character(1)},
    {"Ctrl-Z", U'\032', KeyPress::character(26)},
    {"Ctrl-H", U'\b', KeyPress::character(8)},
    {"Backspace sent as Delete", U'\177', KeyPress::character(8)},
    {"Ctrl-C", U'\003', KeyPress::breakKey()},
    {"a-umlaut", U'ä', KeyPress::character(132)},
    {"e-acute", U'é', KeyPress::character(130)},
    {"capital O-umlaut", U'Ö', KeyPress::character(153)},
    {"sharp s", U'ß', KeyPress::character(225)},
    {"pound", U'£', KeyPress::character(156)},
    // Characters the code page cannot show arrive as a backslash, which has no sign.
    {"euro, not in the code page", U'€', KeyPress::character('\\')},
    {"z with dot above", U'ż', KeyPress::character('\\')},
    {"Cyrillic", U'Ж', KeyPress::character('\\')},
    {"kana", U'カ', KeyPress::character('\\')},
    {"arrow glyph is no control key", U'↑', KeyPress::character('\\')},
    {"house glyph is no Backspace", U'⌂', KeyPress::character('\\')},
    {"C1 control is no character", U'\u0085', std::nullopt},
};

TEST(KeyMapping, TypedCharactersBecomePcKeyTexts) {
  for (const auto& testCase : CHARACTER_CASES) {
    EXPECT_EQ(keyPressOfCharacter(testCase.character), testCase.expected) << testCase.name;
  }
}

TEST(KeyMapping, KeySequencesCoverEveryModifiedFunctionKeyOnce) {
  const auto sequences = xtermKeySequences();
  std::set<std::string> seen;
  std::set<int> functionKeys;
  for (const auto& key : sequences) {
    // insert answers false in second when the sequence is already in the set. The message leaves
    // out the first character, the escape, so that a terminal prints the rest instead of obeying
    // it.
    EXPECT_TRUE(seen.insert(key.sequence).second) << "twice: " << key.sequence.substr(1);
    EXPECT_TRUE(keyPressOfKeyCode(key.keyCode).has_value()) << key.sequence.substr(1);
    // Shift, Ctrl, Ctrl-Shift and Alt with twelve keys each fill KEY_F(13) to KEY_F(60), hence the
    // 48 below. Being a set, it counts a key once even if several sequences lead to it.
    if (key.keyCode >= KEY_F(13) && key.keyCode <= KEY_F(60)) functionKeys.insert(key.keyCode);
  }
  EXPECT_EQ(functionKeys.size(), 48u);
}

TEST(KeyMapping, XtermSequencesFollowXtermsModifierNumbers) {
  struct Expected {
    const char* sequence;
    KeyPress press;
  };
  // xterm's modifier number is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl, so 2, 3 and 5 appear
  // here. F1 to F4 end in P to S, while later function keys have a number before a tilde: in
  // "[21;3~" 21 is F10 and 3 is Alt.
  const Expected expectations[] = {
      {"\033[1;2P", KeyPress::extended(84, 1)},     // Shift-F1
      {"\033[1;5S", KeyPress::extended(97, 4)},     // Ctrl-F4
      {"\033[15;5~", KeyPress::extended(98, 5)},    // Ctrl-F5
      {"\033[21;3~", KeyPress::extended(113, 10)},  // Alt-F10
      {"\033[24;2~", KeyPress::extended(136)},      // Shift-F12
      {"\033[1;5D", KeyPress::extended(115)},       // Ctrl-Left
      {"\033[1;5C", KeyPress::extended(116)},       // Ctrl-Right
      {"\033[1;5H", KeyPress::extended(119)},       // Ctrl-Home
      {"\033[1;5F", KeyPress::extended(117)},       // Ctrl-End
  };
  const auto sequences = xtermKeySequences();
  for (const auto& expected : expectations) {
    const auto found = std::find_if(sequences.begin(), sequences.end(), [&](const KeySequence& key) {
      return key.sequence == expected.sequence;
    });
    // Must be fatal, since the next check dereferences found, and the end iterator points at no
    // element.
    ASSERT_NE(found, sequences.end()) << std::string(expected.sequence).substr(1);
    EXPECT_EQ(keyPressOfKeyCode(found->keyCode), std::optional(expected.press))
        << std::string(expected.sequence).substr(1);
  }
}

}  // namespace
}  // namespace tonwick
