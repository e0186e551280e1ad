// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/escape_sequence_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// After our own headers: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#define NCURSES_NOMACROS
#include <curses.h>

namespace tonwick {
namespace {

// Checks how the input of one terminal read becomes PC key presses, Ctrl key events and terminal
// answers. Each case is a row of a table: its text is wrapped here into one CursesInput per code
// point, as if curses had recognised no key in it, and the reader's whole result is compared with
// the row. Keys that curses did decode are mixed in as key codes, with or without a name. The rows
// share no state, so each input is complete in itself, and where it ends matters: an Esc with
// nothing after it is the Esc key.
std::vector<CursesInput> charactersOf(std::u32string_view text) {
  std::vector<CursesInput> input;
  for (const char32_t c : text) input.push_back(CursesInput::text(c));
  return input;
}

// The scan code already includes the modifier, while the function key number stays that of the
// bare key: Shift-F5 is scan code 88 with number 5. The F12 rows leave the number at 0.
KeyPress extended(std::uint8_t scanCode, int functionKey = 0) {
  return KeyPress::extended(scanCode, functionKey);
}
KeyPress character(unsigned char code) { return KeyPress::character(code); }

struct SequenceCase {
  const char* name;
  // A literal is split after \x1b where a hex digit follows, because C++ would otherwise read
  // \x1ba as one longer escape instead of Esc and the letter a.
  std::u32string text;  // as curses passes it on: characters it did not make a key of
  // In the order typed. An empty list demands that the input is swallowed without a press, not
  // merely that no special key is found.
  std::vector<KeyPress> expected;
};

// PC codes from the BIOS keyboard tables: Alt with a letter is 0 and the letter key's scan
// code, the keypad without Num Lock is the cursor block.
const SequenceCase SEQUENCE_CASES[] = {
    {"Esc alone", U"\x1b", {character(27)}},
    {"Esc twice", U"\x1b\x1b", {character(27), character(27)}},
    {"keypad Enter in application mode", U"\x1bOM", {character(13)}},
    {"keypad operators",
     U"\x1bOj\x1bOk\x1bOm\x1bOo",
     {character('*'), character('+'), character('-'), character('/')}},
    {"keypad 7, 8, 5 and 0 without Num Lock",
     U"\x1bOw\x1bOx\x1bOu\x1bOp",
     {extended(71), extended(72), extended(76), extended(82)}},
    {"keypad point without Num Lock", U"\x1bOn", {extended(83)}},
    {"keypad Enter between letters", U"a\x1bOMb", {character('a'), character(13), character('b')}},
    {"Alt-a",
     U"\x1b"
     U"a",
     {extended(30)}},
    {"Alt-Shift-a as Alt-a",
     U"\x1b"
     U"A",
     {extended(30)}},
    {"Alt-q, Alt-z, Alt-m", U"\x1bq\x1bz\x1bm", {extended(16), extended(44), extended(50)}},
    {"Alt-1, Alt-0, Alt-=",
     U"\x1b"
     U"1\x1b"
     U"0\x1b=",
     {extended(120), extended(129), extended(131)}},
    {"Alt-! as Alt-1, Alt-? as Alt-/", U"\x1b!\x1b?", {extended(120), extended(53)}},
    {"Alt-Backspace as Delete, Alt-Enter", U"\x1b\x7f\x1b\r", {extended(14), extended(28)}},
    {"Alt-space is a blank", U"\x1b ", {character(' ')}},
    {"Esc then Ctrl-C is still Ctrl-Break", U"\x1b\x03", {KeyPress::breakKey()}},
    {"Alt with a letter beyond ASCII means nothing", U"\x1b\u00e4\x1b\u20ac", {}},
    {"Alt with Ctrl-A means nothing", U"\x1b\x01", {}},
    {"Esc [ alone is Alt-[", U"\x1b[", {extended(26)}},
    {"Esc O alone is Alt-O", U"\x1bO", {extended(24)}},
    {"cursor keys in normal mode", U"\x1b[A\x1b[D", {extended(72), extended(75)}},
    {"Ctrl-Up, Alt-Left, Ctrl-PgUp",
     U"\x1b[1;5A\x1b[1;3D\x1b[5;5~",
     {extended(141), extended(155), extended(132)}},
    {"Shift-Right as Right", U"\x1b[1;2C", {extended(77)}},
    {"Ctrl-Alt-Up means nothing", U"\x1b[1;7A", {}},
    {"Insert, Delete, PgDn", U"\x1b[2~\x1b[3~\x1b[6~", {extended(82), extended(83), extended(81)}},
    {"F1 as the VT220 sends it", U"\x1b[11~", {extended(59, 1)}},
    {"Shift-F5, Ctrl-F12", U"\x1b[15;2~\x1b[24;5~", {extended(88, 5), extended(138)}},
    {"Alt-F4 in xterm's form", U"\x1b[1;3S", {extended(107, 4)}},
    {"Ctrl-F1 in the older form", U"\x1bO5P", {extended(94, 1)}},
    {"the Linux console's F3", U"\x1b[[C", {extended(61, 3)}},
    {"Shift-Tab", U"\x1b[Z", {extended(15)}},
    {"an unknown sequence is dropped", U"\x1b[99x", {}},
    {"a device report is dropped", U"\x1b[?1;2c", {}},
    {"an unknown SS3 sequence is dropped", U"\x1bO~", {}},
    {"an unknown tilde number is dropped", U"\x1b[99~", {}},
    {"a sequence cut short is dropped, what cut it read", U"\x1b[1;\x03", {KeyPress::breakKey()}},
    {"a sequence at the end of the input is dropped", U"\x1b[1;5", {}},
    {"text after an unknown sequence stays", U"\x1b[99xab", {character('a'), character('b')}},
    {"a character the code page cannot show", U"\u20ac", {character('\\')}},
};

// The second parameter of a cursor or function key sequence is 1 plus the modifier bits, Shift 1,
// Alt 2 and Ctrl 4. So in Esc [ 1 ; 5 A the 5 leaves 4, Ctrl, and Up becomes 141, whereas 7 leaves
// 6, Ctrl with Alt, for which no press is expected.
TEST(EscapeSequenceReading, SequencesCursesPassesOnBecomePcKeys) {
  for (const auto& testCase : SEQUENCE_CASES) {
    EXPECT_EQ(keyPressesOfInput(charactersOf(testCase.text)), testCase.expected) << testCase.name;
  }
}

// The Esc arrives as text and the key as a single code, so the reader has to join two items of
// different kinds. Up alone is 72, but after Esc it must be 152.
TEST(EscapeSequenceReading, EscBeforeAKeyCursesDecodedIsAltWithIt) {
  struct KeyCase {
    const char* name;
    int keyCode;
    std::vector<KeyPress> expected;
  };
  const KeyCase cases[] = {
      {"Alt-F1", KEY_F(1), {extended(104, 1)}},
      {"Alt-F12", KEY_F(12), {extended(140)}},
      {"Alt-Up", KEY_UP, {extended(152)}},
      {"Alt-End", KEY_END, {extended(159)}},
      {"Alt with Shift-F1 means nothing", KEY_F(13), {}},
  };
  for (const auto& testCase : cases) {
    // The expected lists hold no character(27): the Esc must be absorbed even where the
    // combination means nothing.
    const std::vector<CursesInput> input = {CursesInput::text(0x1b), CursesInput::key(testCase.keyCode)};
    EXPECT_EQ(keyPressesOfInput(input), testCase.expected) << testCase.name;
  }
  // A key code ends a sequence that has not ended yet: the sequence goes, the key stays.
  const std::vector<CursesInput> cut = {CursesInput::text(0x1b), CursesInput::text('['),
                                        CursesInput::text('1'), CursesInput::key(KEY_DOWN)};
  // 80 is plain Down. The Esc belongs to the dropped sequence and must not turn the key after it
  // into an Alt key.
  EXPECT_EQ(keyPressesOfInput(cut), std::vector<KeyPress>{extended(80)});
}

// The digit ending a name is the same modifier value as in the sequences: kUP5 gives 141 just as
// Esc [ 1 ; 5 A does, and kDN2, with Shift, falls back to plain Down, 80.
TEST(EscapeSequenceReading, ExtendedKeyNamesGiveModifiedCursorKeys) {
  struct NameCase {
    const char* name;
    // No value means that the name gives no key, as with a cursor key name lacking its digit or
    // having 7 or 9 there.
    std::optional<KeyPress> expected;
  };
  const NameCase cases[] = {
      {"kUP3", extended(152)},
      {"kUP5", extended(141)},
      {"kLFT5", extended(115)},
      {"kDN2", extended(80)},
      {"kNXT5", extended(118)},
      {"kDC3", extended(163)},
      {"kUP7", std::nullopt},
      {"kUP", std::nullopt},
      {"kxIN", std::nullopt},
      {"kUP9", std::nullopt},
      // xterm's names for the keypad: the same keys as the sequences themselves give.
      {"kpMUL", character('*')},
      {"kpCMA", character(',')},
      {"ka2", extended(72)},
      {"kpZRO", extended(82)},
  };
  for (const auto& testCase : cases) {
    EXPECT_EQ(keyPressOfExtendedKeyName(testCase.name), testCase.expected) << testCase.name;
  }
  // Through the input of a read, Esc before one included.
  const std::vector<CursesInput> input = {CursesInput::key(KEY_MAX + 7, "kHOM5")};
  // Curses gives codes above KEY_MAX no fixed meaning, so the name has to decide: kHOM5 is Home
  // with Ctrl, 119.
  EXPECT_EQ(keyPressesOfInput(input), std::vector<KeyPress>{extended(119)});
}

// The kitty keyboard protocol with flags 2 and 8 pushed (event types, every key as an
// escape code), as kitty and foot send it, and the terminal's answers.
TEST(EscapeSequenceReading, KittyKeyEventsWhileTheFlagsArePushed) {
  // The first member is true for the right Ctrl key, the second is true when the key goes down.
  const CtrlKeyEvent leftDown{false, true}, leftUp{false, false}, rightDown{true, true}, rightUp{true, false};
  struct KittyCase {
    const char* name;
    std::u32string text;
    std::vector<KeyPress> presses;
    // Kept apart from the presses, so a row fixes the order within each list but not between the
    // two.
    std::vector<CtrlKeyEvent> ctrlEvents;
  };
  // In Esc [ 57442 ; 5 : 3 u the fields are the key, the modifier value and the event type: 1
  // press, 2 repeat, 3 release, with press assumed if it is absent. Ctrl is recognised by its key
  // number, since its own modifier bit may or may not be set. A repeat is ignored for Ctrl but
  // counts as another press for ordinary keys, as the F5 row shows with 15;1:2.
  const KittyCase cases[] = {
      {"Left Ctrl with its own modifier bit", U"\x1b[57442;5u\x1b[57442;1:3u", {}, {leftDown, leftUp}},
      {"Left Ctrl without it, press typed :1",
       U"\x1b[57442u\x1b[57442;5:1u\x1b[57442;5:3u",
       {},
       {leftDown, leftDown, leftUp}},
      {"Right Ctrl, a repeat ignored",
       U"\x1b[57448;5u\x1b[57448;5:2u\x1b[57448;1:3u",
       {},
       {rightDown, rightUp}},
      {"Esc, its release ignored", U"\x1b[27u\x1b[27;1:3u", {character(27)}, {}},
      {"Ctrl-C is Ctrl-Break", U"\x1b[99;5u\x1b[99;5:3u", {KeyPress::breakKey()}, {}},
      {"letters, shifted, with Ctrl and Alt",
       U"\x1b[97u\x1b[97;2u\x1b[97;5u\x1b[97;3u",
       {character('a'), character('A'), character(1), extended(30)},
       {}},
      {"Enter, Tab, Backspace", U"\x1b[13u\x1b[9u\x1b[127u", {character(13), character(9), character(8)}, {}},
      {"F1 and F3, F5 and F9 with event types",
       U"\x1b[P\x1b[1;1:3P\x1b[13~\x1b[15;1:2~\x1b[20~\x1b[20;1:3~",
       {KeyPress::function(1), KeyPress::function(3), KeyPress::function(5), KeyPress::function(9)},
       {}},
      {"Shift and other modifier keys alone", U"\x1b[57441;2u\x1b[57441;1:3u\x1b[57443;3u", {}, {}},
      {"the keypad's keys", U"\x1b[57400u\x1b[57414u", {character('1'), character(13)}, {}},
      {"a release of Down", U"\x1b[1;1:3B", {}, {}},
  };
  for (const auto& c : cases) {
    // True stands for the flags being pushed; the key numbers and event types above are understood
    // only then.
    const TerminalInput input = readTerminalInput(charactersOf(c.text), true);
    EXPECT_EQ(input.presses, c.presses) << c.name;
    EXPECT_EQ(input.ctrlEvents, c.ctrlEvents) << c.name;
  }
  // Without the flags pushed these forms stay unknown sequences, dropped whole, as ever.
  const TerminalInput plain = readTerminalInput(charactersOf(U"\x1b[57442;5u\x1b[27u\x1b[1;1:3P"), false);
  EXPECT_TRUE(plain.presses.empty());
  EXPECT_TRUE(plain.ctrlEvents.empty());
}

TEST(EscapeSequenceReading, AnswersOfTheTerminal) {
  struct AnswerCase {
    const char* name;
    std::u32string text;
    // Zero differs from no value: zero is an answer saying that no flags are in force, no value
    // means that the input held no such answer. The 10 below is flags 2 and 8 added together.
    std::optional<int> keyboardFlags;
    bool deviceAttributes;
  };
  const AnswerCase cases[] = {
      {"the kitty protocol's flags, then the attributes", U"\x1b[?0u\x1b[?62;22c", 0, true},
      {"flags 2 and 8 in force", U"\x1b[?10u", 10, false},
      {"the attributes alone", U"\x1b[?1;2c", std::nullopt, true},
  };
  // Answers must be recognised whether or not the flags are pushed, unlike the key events.
  for (const bool keyEvents : {false, true}) {
    for (const auto& c : cases) {
      // The added x shows that an answer ends exactly at its final letter. Reading too little
      // would leave stray characters before the x, and reading too much would lose it.
      const TerminalInput input = readTerminalInput(charactersOf(c.text + U"x"), keyEvents);
      EXPECT_EQ(input.keyboardFlags, c.keyboardFlags) << c.name;
      EXPECT_EQ(input.deviceAttributes, c.deviceAttributes) << c.name;
      EXPECT_EQ(input.presses, std::vector<KeyPress>{character('x')}) << c.name << ": no key of their own";
    }
  }
}

}  // namespace
}  // namespace tonwick
