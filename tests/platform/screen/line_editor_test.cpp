// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keys/key_press.h"

namespace tonwick {
namespace {

// Feeds key strings to a LineEditor with no screen or keyboard behind it, and checks the text,
// cursor, insert mode and refused keys that come out. An ordinary key is one byte; an extended key
// is a zero byte followed by its scan code. The tables list sequences of such keys, run() applies
// them and gathers an Outcome, and the loops compare that with the row's expected values. A new
// editor is made for each table row, so nothing carries over from one row to the next.
std::string extended(std::uint8_t scanCode) { return std::string{'\0', static_cast<char>(scanCode)}; }

const std::string LEFT = extended(scan::LEFT);
const std::string RIGHT = extended(scan::RIGHT);
const std::string HOME = extended(scan::HOME);
const std::string END = extended(scan::END);
const std::string INS = extended(scan::INSERT);
const std::string DEL = extended(scan::DELETE);
const std::string CTRL_LEFT = extended(scan::CTRL_LEFT);
const std::string CTRL_RIGHT = extended(scan::CTRL_RIGHT);
const std::string CTRL_END = extended(scan::CTRL_END);
// The parentheses ask for one copy of the key character. Braces would be read as a list of two
// characters, the first with the value 1.
const std::string BACKSPACE(1, KEY_BACKSPACE);
const std::string TAB(1, KEY_TAB);
const std::string ESC(1, KEY_ESC);

// The state of the editor after the last key of one run() call. The beeps count starts at 0 with
// each call, even when the editor has been used before.
struct Outcome {
  std::string line;
  std::size_t cursor = 0;
  bool insertMode = false;
  int beeps = 0;
};

// Both tests are needed: plain text such as "ab" also has two characters, and the zero byte in
// front is what tells an extended key from it.
bool isExtended(const std::string& key) { return key.size() == 2 && key[0] == '\0'; }

// Each element is one extended key, or ordinary text typed one character per key.
Outcome run(LineEditor& editor, const std::vector<std::string>& keys) {
  Outcome outcome;
  // Counts refusals and drops the other effects. Backspace at the start therefore has to come back
  // as something other than Refused to leave the count at 0, and an Ended result would not stop
  // the run.
  const auto press = [&](std::string_view key) {
    if (editor.apply(key) == LineEditor::KeyEffect::Refused) ++outcome.beeps;
  };
  for (const std::string& key : keys) {
    if (isExtended(key)) {
      press(key);
    } else {
      // Hands over one-byte views, so "abc" reaches the editor as three keys. An extended key
      // joined to text in one element would be cut apart here, so it needs an element of its own.
      for (std::size_t i = 0; i < key.size(); ++i) press(std::string_view(key).substr(i, 1));
    }
  }
  outcome.line = editor.line();
  outcome.cursor = editor.cursor();
  outcome.insertMode = editor.insertMode();
  return outcome;
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    std::string line;
    std::size_t cursor;
    // Rows that end before these two fields expect overwrite mode and no beep.
    bool insertMode = false;
    int beeps = 0;
  };
  // Above 127, so negative where char is signed; the row using it shows that such a byte is still
  // taken as text and not as a control character.
  const std::string A_UMLAUT(1, static_cast<char>(132));
  // Cursor values count from 0. In "one two  three" the words start at 0, 4 and 9, so ctrl-left
  // from the end at 14 gives 9 and then 4. With "abc" a tab goes from 3 to 8 by adding five
  // blanks, and the "d" after it leaves the cursor at 9.
  const Case cases[] = {
      {"typing appends", {"abc"}, "abc", 3},
      {"code page 437 letters are printable", {A_UMLAUT}, A_UMLAUT, 1},
      {"overwrite by default", {"abc", HOME, "X"}, "Xbc", 1},
      {"overwrite past the end appends", {"ab", LEFT, "XYZ"}, "aXYZ", 4},
      {"insert mode inserts", {"abc", HOME, INS, "XY"}, "XYabc", 2, true},
      {"insert twice is overwrite again", {"abc", HOME, INS, INS, "X"}, "Xbc", 1},
      {"backspace deletes before the cursor", {"abc", LEFT, BACKSPACE}, "ac", 1},
      {"backspace at the start does nothing", {"abc", HOME, BACKSPACE}, "abc", 0},
      {"delete deletes under the cursor", {"abc", HOME, DEL}, "bc", 0},
      {"delete at the end does nothing", {"abc", DEL}, "abc", 3},
      {"left stops at the start", {"ab", LEFT, LEFT, LEFT}, "ab", 0},
      {"right stops at the end", {"ab", HOME, RIGHT, RIGHT, RIGHT}, "ab", 2},
      {"home and end", {"abc", HOME, RIGHT, END}, "abc", 3},
      {"ctrl-left to the start of the word", {"one two  three", CTRL_LEFT}, "one two  three", 9},
      {"ctrl-left over blanks to the word before",
       {"one two  three", CTRL_LEFT, CTRL_LEFT},
       "one two  three",
       4},
      {"ctrl-left stops at the start", {"one two", CTRL_LEFT, CTRL_LEFT, CTRL_LEFT}, "one two", 0},
      {"ctrl-right to the next word", {"one two  three", HOME, CTRL_RIGHT, CTRL_RIGHT}, "one two  three", 9},
      {"ctrl-right from the last word to the end", {"one two", HOME, CTRL_RIGHT, CTRL_RIGHT}, "one two", 7},
      {"ctrl-end erases to the end", {"abcdef", HOME, RIGHT, RIGHT, CTRL_END}, "ab", 2},
      {"esc erases the whole line", {"abc", LEFT, ESC}, "", 0},
      {"esc keeps insert mode", {INS, "abc", ESC, "x"}, "x", 1, true},
      {"tab from the start inserts eight blanks", {TAB}, "        ", 8},
      {"tab to the next multiple of eight", {"abc", TAB, "d"}, "abc     d", 9},
      {"tab inserts in overwrite mode too", {"ab", HOME, TAB}, "        ab", 8},
      {"tab at a multiple of eight inserts eight", {"abcdefgh", TAB}, "abcdefgh        ", 16},
      {"up, down and page keys beep",
       {"ab", extended(scan::UP), extended(scan::DOWN), extended(scan::PAGE_UP)},
       "ab",
       2,
       false,
       3},
      {"other extended keys beep", {"ab", extended(scan::CTRL_HOME), extended(200)}, "ab", 2, false, 2},
      {"control characters beep",
       {"a", std::string(1, '\x01'), std::string(1, '\n'), "b"},
       "ab",
       2,
       false,
       2},
      {"unarmed function keys are ignored",
       {"ab", extended(scan::F1), extended(scan::F1 + 9), extended(scan::SHIFT_F1),
        extended(scan::ALT_F1 + 9), extended(scan::F11), extended(scan::F12 + 6)},
       "ab",
       2},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    const Outcome outcome = run(editor, c.keys);
    EXPECT_EQ(outcome.line, c.line) << c.name;
    EXPECT_EQ(outcome.cursor, c.cursor) << c.name;
    EXPECT_EQ(outcome.insertMode, c.insertMode) << c.name;
    EXPECT_EQ(outcome.beeps, c.beeps) << c.name;
  }
}

TEST(LineEditor, EnterEndsTheLine) {
  LineEditor editor;
  run(editor, {"12"});
  // Applied directly because run() would swallow the Ended result.
  EXPECT_EQ(editor.apply(std::string(1, KEY_ENTER)), LineEditor::KeyEffect::Ended);
  EXPECT_EQ(editor.line(), "12");
}

TEST(LineEditor, LineHoldsAtMost255Characters) {
  const std::string full(LineEditor::MAX_LENGTH, 'x');
  struct Case {
    const char* name;
    std::size_t typed;
    std::vector<std::string> keys;
    std::size_t length;
    int beeps;
  };
  // A tab from 250 would need six blanks to reach 256, so it is refused and adds none. Three steps
  // left put the cursor at 247, where one blank reaches 248 and the line grows to 251.
  const Case cases[] = {
      {"the 255th character is taken", 254, {"y"}, 255, 0},
      {"a 256th is refused", 255, {"y"}, 255, 1},
      {"overwriting inside a full line is fine", 255, {HOME, "yy"}, 255, 0},
      {"inserting into a full line is refused", 255, {HOME, INS, "y"}, 255, 1},
      {"a tab that would pass 255 is refused whole", 250, {TAB}, 250, 1},
      {"a tab that stays within 255 is taken", 250, {LEFT, LEFT, LEFT, TAB}, 251, 0},
  };
  for (const Case& c : cases) {
    LineEditor editor;
    // Fills the line first and drops the outcome, so the beeps compared below come from the row's
    // own keys.
    run(editor, {full.substr(0, c.typed)});
    const Outcome outcome = run(editor, c.keys);
    EXPECT_EQ(outcome.line.size(), c.length) << c.name;
    EXPECT_EQ(outcome.beeps, c.beeps) << c.name;
  }
}

}  // namespace
}  // namespace tonwick
