// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys/key_press.h"

namespace tonwick {

// What curses hands over for one key read: a key it decoded from the terminal description,
// or a character it passed on as it came.
struct CursesInput {
  bool isKeyCode = false;
  // A curses key code when isKeyCode, else a Unicode character.
  int keyCode = 0;
  char32_t character = 0;
  // For a key of the description's extended entries, whose code curses hands out as it
  // loads them: the entry's name ("kUP5").
  std::string keyName;

  static CursesInput key(int code, std::string name = {}) { return {true, code, 0, std::move(name)}; }
  static CursesInput text(char32_t c) { return {false, 0, c, {}}; }
};

// A key by the name of its extended terminfo entry: kUP, kDN, kLFT, kRIT, kHOM, kEND, kPRV,
// kNXT, kIC or kDC with xterm's modifier number (kUP5 is Ctrl-Up), and the keypad's keys
// that have no standard entry (kpADD, kpMUL, ka2, kpZRO, ...) as their application-mode
// sequences are read.
std::optional<KeyPress> keyPressOfExtendedKeyName(std::string_view name);

// The PC key presses of what curses handed over in one go (everything the terminal had sent
// by then). curses knows only the sequences of the terminal description; the rest reaches
// us as an Esc followed by its characters. Those are read here, the same under every
// terminal type: the keypad of the application mode as its keys, the xterm and VT220
// forms of cursor and function keys with their modifiers, Esc followed by a key as that
// key with Alt (the PC's extended codes), and any other escape sequence dropped whole. An
// Esc with nothing after it is the Esc key.
std::vector<KeyPress> keyPressesOfInput(std::span<const CursesInput> input);

// A press or release of Left Ctrl or Right Ctrl, as a terminal with the kitty keyboard
// protocol reports them.
struct CtrlKeyEvent {
  bool right = false;  // else Left Ctrl
  bool pressed = false;
  bool operator==(const CtrlKeyEvent&) const = default;
};

// What one go of input holds besides key presses.
struct TerminalInput {
  std::vector<KeyPress> presses;
  std::vector<CtrlKeyEvent> ctrlEvents;
  // The answer to the kitty keyboard protocol's query (CSI ? u): the flags in force.
  std::optional<int> keyboardFlags;
  // An answer to the primary device attributes request (CSI c), which every terminal gives.
  bool deviceAttributes = false;

  bool operator==(const TerminalInput&) const = default;
};

// keyPressesOfInput, and the answers of the terminal to the program's questions. With
// keyEvents (while the program has pushed the kitty flags for event types and all keys as
// escape codes) the keys' CSI ... u forms and the event types of the other keys' sequences
// are read too: a release changes nothing, a repeat is a press, Left and Right Ctrl are
// events of their own, and CSI 99;5u is Ctrl-C.
TerminalInput readTerminalInput(std::span<const CursesInput> input, bool keyEvents);

}  // namespace tonwick
