// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/escape_sequence_reading.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host/terminal/key_mapping.h"

namespace tonwick {
namespace {

constexpr char32_t ESC = 0x1B;

// The keys of the cursor block and of the keypad without Num Lock, with their PC scan codes
// plain (Shift gives the same), with Ctrl and with Alt; 0 where the PC has none.
enum class NavigationKey { Home, Up, PageUp, Left, Centre, Right, End, Down, PageDown, Insert, Delete };
struct NavigationCodes {
  std::uint8_t plain, ctrl, alt;
};
constexpr std::array<NavigationCodes, 11> NAVIGATION_CODES = {{
    {scan::HOME, scan::CTRL_HOME, 151},
    {scan::UP, 141, 152},
    {scan::PAGE_UP, 132, 153},
    {scan::LEFT, scan::CTRL_LEFT, 155},
    {76, 143, 0},  // the keypad's 5
    {scan::RIGHT, scan::CTRL_RIGHT, 157},
    {scan::END, scan::CTRL_END, 159},
    {scan::DOWN, 145, 160},
    {scan::PAGE_DOWN, 118, 161},
    {scan::INSERT, 146, 162},
    {scan::DELETE, 147, 163},
}};

// The modifiers of xterm's parameter (1 + 1 Shift + 2 Alt + 4 Ctrl).
struct Modifiers {
  bool shift = false, alt = false, ctrl = false;
};

std::optional<Modifiers> modifiersOfParameter(int parameter) {
  if (parameter < 1 || parameter > 8) return std::nullopt;
  const int bits = parameter - 1;
  return Modifiers{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
}

std::optional<KeyPress> navigationPress(NavigationKey key, Modifiers modifiers) {
  const NavigationCodes& codes = NAVIGATION_CODES[static_cast<std::size_t>(key)];
  // The PC knows no key with both Ctrl and Alt.
  if (modifiers.ctrl && modifiers.alt) return std::nullopt;
  const std::uint8_t code = modifiers.ctrl ? codes.ctrl : modifiers.alt ? codes.alt : codes.plain;
  if (code == 0) return std::nullopt;
  return KeyPress::extended(code);
}

// F1-F12 with modifiers, through curses' numbering of the modified function keys (groups
// of twelve: plain, Shift, Ctrl, Ctrl-Shift, Alt).
std::optional<KeyPress> functionKeyPress(int n, Modifiers modifiers) {
  if (modifiers.ctrl && modifiers.alt) return std::nullopt;
  const int group = modifiers.alt ? 4 : modifiers.ctrl ? (modifiers.shift ? 3 : 2) : modifiers.shift ? 1 : 0;
  return keyPressOfFunctionKey(n + FUNCTION_KEYS_PER_GROUP * group);
}

// The PC key with Alt held: letters, digits and the punctuation keys give their scan codes
// (a shifted character its key's), the function and cursor keys their Alt codes.
std::optional<KeyPress> withAlt(const KeyPress& press) {
  if (press.ctrlBreak) return press;
  if (press.text.size() == 2 && press.text[0] == '\0') {
    const auto scanCode = static_cast<std::uint8_t>(press.text[1]);
    if (press.functionKey != 0 && scanCode == scan::F1 + press.functionKey - 1)
      return functionKeyPress(press.functionKey, {false, true, false});
    if (scanCode == scan::F11 || scanCode == scan::F12)
      return functionKeyPress(scanCode == scan::F11 ? 11 : 12, {false, true, false});
    for (std::size_t key = 0; key < NAVIGATION_CODES.size(); ++key) {
      if (NAVIGATION_CODES[key].plain == scanCode)
        return navigationPress(static_cast<NavigationKey>(key), {false, true, false});
    }
    return std::nullopt;
  }
  if (press.text.size() != 1) return std::nullopt;
  const char character = press.text[0];
  constexpr std::string_view SHIFTED = "!@#$%^&*()_+{}:\"~|<>?";
  constexpr std::string_view UNSHIFTED = "1234567890-=[];'`\\,./";
  char key = character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a') : character;
  if (const auto at = SHIFTED.find(key); at != std::string_view::npos) key = UNSHIFTED[at];
  // The PC keyboard's rows, each with the scan code of its first key.
  struct KeyRow {
    std::string_view keys;
    std::uint8_t firstScanCode;
  };
  constexpr KeyRow ROWS[] = {
      {"1234567890-=", 120}, {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30}, {"\\zxcvbnm,./", 43}};
  for (const KeyRow& row : ROWS) {
    if (const auto at = row.keys.find(key); at != std::string_view::npos)
      return KeyPress::extended(static_cast<std::uint8_t>(row.firstScanCode + at));
  }
  switch (key) {
    case ' ':
      return KeyPress::character(' ');  // the PC gives Alt with the space bar as a blank
    case KEY_BACKSPACE:
      return KeyPress::extended(14);
    case KEY_TAB:
      return KeyPress::extended(165);
    case KEY_ENTER:
      return KeyPress::extended(28);
    default:
      return std::nullopt;
  }
}

std::optional<NavigationKey> navigationOfCursorFinal(char final) {
  switch (final) {
    case 'H':
      return NavigationKey::Home;
    case 'A':
      return NavigationKey::Up;
    case 'D':
      return NavigationKey::Left;
    case 'E':
      return NavigationKey::Centre;
    case 'C':
      return NavigationKey::Right;
    case 'F':
      return NavigationKey::End;
    case 'B':
      return NavigationKey::Down;
    default:
      return std::nullopt;
  }
}

// The keypad's digits and point in application mode (Esc O p to Esc O y, Esc O n). A
// terminal sends them when Num Lock is off, where the PC keypad is a cursor block; with Num
// Lock on it sends the digits themselves.
std::optional<NavigationKey> navigationOfKeypadFinal(char final) {
  constexpr std::string_view KEYPAD_FINALS = "wxytuvqrspn";
  constexpr NavigationKey KEYS[] = {NavigationKey::Home,   NavigationKey::Up,     NavigationKey::PageUp,
                                    NavigationKey::Left,   NavigationKey::Centre, NavigationKey::Right,
                                    NavigationKey::End,    NavigationKey::Down,   NavigationKey::PageDown,
                                    NavigationKey::Insert, NavigationKey::Delete};
  const auto at = KEYPAD_FINALS.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return KEYS[at];
}

// The keypad's other keys in application mode: Enter, the operators, and the few keys some
// terminals have besides.
std::optional<KeyPress> keypadCharacter(char final) {
  constexpr std::string_view KEYPAD_FINALS = "MjkmoXlI ";
  constexpr std::string_view CHARACTERS = "\r*+-/=,\t ";
  const auto at = KEYPAD_FINALS.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return KeyPress::character(static_cast<unsigned char>(CHARACTERS[at]));
}

// Esc [ n ~ in the VT220 numbering.
std::optional<KeyPress> tildePress(int n, Modifiers modifiers) {
  constexpr std::array<NavigationKey, 8> EDITING_KEYS = {
      NavigationKey::Home,   NavigationKey::Insert,   NavigationKey::Delete, NavigationKey::End,
      NavigationKey::PageUp, NavigationKey::PageDown, NavigationKey::Home,   NavigationKey::End};
  if (n >= 1 && n <= 8) return navigationPress(EDITING_KEYS[static_cast<std::size_t>(n - 1)], modifiers);
  // F1-F4 as the VT220 and rxvt number them, F5-F12 as xterm does.
  if (n >= 11 && n <= 14) return functionKeyPress(n - 10, modifiers);
  for (std::size_t k = 0; k < F5_TO_F12_TILDE_NUMBERS.size(); ++k) {
    if (F5_TO_F12_TILDE_NUMBERS[k] == n) return functionKeyPress(static_cast<int>(k) + 5, modifiers);
  }
  return std::nullopt;
}

bool inRange(char32_t character, char32_t low, char32_t high) {
  return character >= low && character <= high;
}

// Reads the characters after an escape sequence's introducer, one at a time; a key code or
// a character outside the sequence's range ends it without being taken.
class SequenceReader {
 public:
  SequenceReader(std::span<const CursesInput> input, std::size_t& position)
      : input_(input), position_(position) {}

  std::optional<char> take(char32_t low, char32_t high) {
    if (position_ >= input_.size()) return std::nullopt;
    const CursesInput& item = input_[position_];
    if (item.isKeyCode || !inRange(item.character, low, high)) return std::nullopt;
    ++position_;
    return static_cast<char>(item.character);
  }

  std::string takeAll(char32_t low, char32_t high) {
    std::string taken;
    while (const auto character = take(low, high)) taken += *character;
    return taken;
  }

 private:
  std::span<const CursesInput> input_;
  std::size_t& position_;
};

// Parameters of a control sequence: numbers separated by semicolons, an empty one 1.
std::optional<std::vector<int>> numbersOfParameters(const std::string& parameters) {
  std::vector<int> numbers;
  if (parameters.empty()) return numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const std::string field = parameters.substr(start, end - start);
    constexpr std::size_t LONGEST_NUMBER = 3;
    if (field.size() > LONGEST_NUMBER || field.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    numbers.push_back(field.empty() ? 1 : std::stoi(field));
    if (end == parameters.size()) return numbers;
    start = end + 1;
  }
}

// Esc [ parameters final: the cursor and function keys in their xterm and VT220 forms, the
// modifier as the second number.
std::optional<KeyPress> controlSequencePress(const std::string& parameters, char final) {
  const auto numbers = numbersOfParameters(parameters);
  if (!numbers || numbers->size() > 2) return std::nullopt;
  const int first = numbers->empty() ? 1 : (*numbers)[0];
  const auto modifiers = modifiersOfParameter(numbers->size() == 2 ? (*numbers)[1] : 1);
  if (!modifiers) return std::nullopt;
  if (const auto key = navigationOfCursorFinal(final)) {
    if (first != 1) return std::nullopt;
    return navigationPress(*key, *modifiers);
  }
  if (final >= 'P' && final <= 'S') {
    if (first != 1) return std::nullopt;
    return functionKeyPress(final - 'P' + 1, *modifiers);
  }
  if (final == '~' && !numbers->empty()) return tildePress(first, *modifiers);
  constexpr std::uint8_t SHIFT_TAB_SCAN_CODE = 15;
  if (final == 'Z' && numbers->empty()) return KeyPress::extended(SHIFT_TAB_SCAN_CODE);
  return std::nullopt;
}

// The key of a control sequence in its xterm, VT220 or Linux console form.
std::optional<KeyPress> readControlSequenceKey(SequenceReader& reader, const std::string& parameters,
                                               const std::string& intermediates, char final) {
  if (final == '[' && parameters.empty() && intermediates.empty()) {
    // The Linux console's F1-F5: Esc [ [ A to Esc [ [ E.
    const auto letter = reader.take('A', 'E');
    if (!letter) return std::nullopt;
    return functionKeyPress(*letter - 'A' + 1, {});
  }
  if (!intermediates.empty()) return std::nullopt;
  return controlSequencePress(parameters, final);
}

// The kitty keyboard protocol's numbers for Left Ctrl and Right Ctrl, and the first of the
// codes it gives keys without a character (the Unicode private use area).
constexpr int KITTY_LEFT_CTRL = 57442;
constexpr int KITTY_RIGHT_CTRL = 57448;
constexpr int KITTY_FIRST_FUNCTIONAL_KEY = 57344;
constexpr int KITTY_KEYPAD_0 = 57399;  // then 1-9, point, /, *, -, +, Enter, =
constexpr int KITTY_EVENT_REPEAT = 2;
constexpr int KITTY_EVENT_RELEASE = 3;

// One field of a kitty key sequence: a number and the numbers after its colons.
std::optional<std::vector<int>> kittyField(const std::string& field) {
  std::vector<int> numbers;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(field.find(':', start), field.size());
    const std::string part = field.substr(start, end - start);
    constexpr std::size_t LONGEST_NUMBER = 7;
    if (part.size() > LONGEST_NUMBER || part.find_first_not_of("0123456789") != std::string::npos)
      return std::nullopt;
    numbers.push_back(part.empty() ? 0 : std::stoi(part));
    if (end == field.size()) return numbers;
    start = end + 1;
  }
}

// A key as the kitty keyboard protocol reports it: CSI code[:alternates] ; modifiers[:event]
// [; text] final. Answers whether the sequence was one; what it stands for goes to `out`.
bool readKittyKey(const std::string& parameters, char final, TerminalInput& out) {
  std::vector<std::vector<int>> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = std::min(parameters.find(';', start), parameters.size());
    const auto field = kittyField(parameters.substr(start, end - start));
    if (!field) return false;
    fields.push_back(*field);
    if (end == parameters.size()) break;
    start = end + 1;
  }
  const int code = fields[0][0];
  const int modifierParameter = fields.size() > 1 && fields[1][0] != 0 ? fields[1][0] : 1;
  const int event = fields.size() > 1 && fields[1].size() > 1 ? fields[1][1] : 1;
  if (final == 'u' && (code == KITTY_LEFT_CTRL || code == KITTY_RIGHT_CTRL)) {
    if (event != KITTY_EVENT_REPEAT)
      out.ctrlEvents.push_back({code == KITTY_RIGHT_CTRL, event != KITTY_EVENT_RELEASE});
    return true;
  }
  // Releases change nothing, as on a terminal that does not report them; a repeat is a
  // press, as the terminal's own key repeat is.
  if (event == KITTY_EVENT_RELEASE) return true;
  const auto modifiers = modifiersOfParameter(std::min(modifierParameter, 8));
  if (!modifiers) return true;
  if (final != 'u') {
    // The other keys keep their usual sequences, now with the event type.
    std::string plain = parameters.empty() ? "" : std::to_string(fields[0][0]);
    if (fields.size() > 1) plain += ";" + std::to_string(modifierParameter);
    if (const auto press = controlSequencePress(plain, final)) out.presses.push_back(*press);
    return true;
  }
  std::optional<KeyPress> press;
  if (code >= KITTY_KEYPAD_0 && code < KITTY_KEYPAD_0 + 17) {
    constexpr std::string_view KEYPAD = "0123456789./*-+\r=";
    press = KeyPress::character(
        static_cast<unsigned char>(KEYPAD[static_cast<std::size_t>(code - KITTY_KEYPAD_0)]));
  } else if (code == 0 || code >= KITTY_FIRST_FUNCTIONAL_KEY) {
    return true;  // modifiers, media and other keys the PC has no code for
  } else if (modifiers->ctrl && code >= 'a' && code <= 'z') {
    press = keyPressOfCharacter(static_cast<char32_t>(code - 'a' + 1));  // Ctrl-C among them
  } else if (modifiers->shift && code >= 'a' && code <= 'z') {
    press = keyPressOfCharacter(static_cast<char32_t>(code - 'a' + 'A'));
  } else {
    press = keyPressOfCharacter(static_cast<char32_t>(code));
  }
  if (press && modifiers->alt) press = withAlt(*press);
  if (press) out.presses.push_back(*press);
  return true;
}

void readControlSequence(SequenceReader& reader, TerminalInput& out, bool keyEvents) {
  const auto add = [&out](const std::optional<KeyPress>& press) {
    if (press) out.presses.push_back(*press);
  };
  const std::string parameters = reader.takeAll(0x30, 0x3F);
  const std::string intermediates = reader.takeAll(0x20, 0x2F);
  const auto final = reader.take(0x40, 0x7E);
  // Cut short: what was read is dropped, and what cut it is read on its own.
  if (!final) return;
  // The terminal's answers to the program's questions.
  if (!parameters.empty() && parameters[0] == '?' && intermediates.empty()) {
    if (*final == 'c') out.deviceAttributes = true;
    if (*final == 'u') {
      const std::string flags = parameters.substr(1);
      constexpr std::size_t LONGEST_FLAGS = 3;
      if (!flags.empty() && flags.size() <= LONGEST_FLAGS &&
          flags.find_first_not_of("0123456789") == std::string::npos)
        out.keyboardFlags = std::stoi(flags);
    }
    return;
  }
  if (keyEvents && intermediates.empty() && (*final == 'u' || parameters.find(':') != std::string::npos)) {
    if (readKittyKey(parameters, *final, out)) return;
  }
  add(readControlSequenceKey(reader, parameters, intermediates, *final));
}

// Esc O, an optional modifier digit (an older form of the modifier), then one character.
std::optional<KeyPress> readSingleShiftSequence(SequenceReader& reader) {
  const auto digit = reader.take('1', '8');
  const auto final = reader.take(0x20, 0x7E);
  if (!final) return std::nullopt;
  const auto modifiers = modifiersOfParameter(digit ? *digit - '0' : 1);
  if (const auto key = navigationOfCursorFinal(*final)) return navigationPress(*key, *modifiers);
  if (*final >= 'P' && *final <= 'S') return functionKeyPress(*final - 'P' + 1, *modifiers);
  if (const auto key = navigationOfKeypadFinal(*final)) return navigationPress(*key, *modifiers);
  return keypadCharacter(*final);
}

std::optional<KeyPress> keyPressOfKey(const CursesInput& item) {
  if (!item.keyName.empty()) return keyPressOfExtendedKeyName(item.keyName);
  return keyPressOfKeyCode(item.keyCode);
}

bool isCharacter(const CursesInput& item, char32_t character) {
  return !item.isKeyCode && item.character == character;
}

}  // namespace

std::optional<KeyPress> keyPressOfExtendedKeyName(std::string_view name) {
  struct NamedKey {
    std::string_view name;
    NavigationKey key;
  };
  constexpr NamedKey NAMED_KEYS[] = {
      {"kUP", NavigationKey::Up},      {"kDN", NavigationKey::Down},      {"kLFT", NavigationKey::Left},
      {"kRIT", NavigationKey::Right},  {"kHOM", NavigationKey::Home},     {"kEND", NavigationKey::End},
      {"kPRV", NavigationKey::PageUp}, {"kNXT", NavigationKey::PageDown}, {"kIC", NavigationKey::Insert},
      {"kDC", NavigationKey::Delete},
  };
  // The keypad's keys that have no standard entry, as xterm's description names them.
  constexpr NamedKey KEYPAD_KEYS[] = {
      {"ka2", NavigationKey::Up},       {"kb1", NavigationKey::Left},   {"kb3", NavigationKey::Right},
      {"kc2", NavigationKey::Down},     {"kp5", NavigationKey::Centre}, {"kpZRO", NavigationKey::Insert},
      {"kpDOT", NavigationKey::Delete},
  };
  for (const NamedKey& named : KEYPAD_KEYS) {
    if (named.name == name) return navigationPress(named.key, {});
  }
  constexpr std::string_view KEYPAD_OPERATOR_NAMES[] = {"kpADD", "kpSUB", "kpMUL", "kpDIV", "kpCMA"};
  constexpr std::string_view KEYPAD_OPERATORS = "+-*/,";
  for (std::size_t k = 0; k < std::size(KEYPAD_OPERATOR_NAMES); ++k) {
    if (KEYPAD_OPERATOR_NAMES[k] == name)
      return KeyPress::character(static_cast<unsigned char>(KEYPAD_OPERATORS[k]));
  }

  if (name.size() < 2) return std::nullopt;
  const char digit = name.back();
  name.remove_suffix(1);
  if (digit < '2' || digit > '8') return std::nullopt;
  for (const NamedKey& named : NAMED_KEYS) {
    if (named.name == name) return navigationPress(named.key, *modifiersOfParameter(digit - '0'));
  }
  return std::nullopt;
}

std::vector<KeyPress> keyPressesOfInput(std::span<const CursesInput> input) {
  return readTerminalInput(input, false).presses;
}

TerminalInput readTerminalInput(std::span<const CursesInput> input, bool keyEvents) {
  TerminalInput out;
  const auto add = [&out](const std::optional<KeyPress>& press) {
    if (press) out.presses.push_back(*press);
  };
  std::size_t position = 0;
  while (position < input.size()) {
    const CursesInput& item = input[position++];
    if (item.isKeyCode) {
      add(keyPressOfKey(item));
      continue;
    }
    if (item.character != ESC) {
      add(keyPressOfCharacter(item.character));
      continue;
    }
    // Esc on its own, or before a second Esc (typed twice, or Alt with Esc: the PC's
    // Alt-Esc is no key the program knows), is the Esc key.
    if (position == input.size() || isCharacter(input[position], ESC)) {
      add(KeyPress::character(KEY_ESC));
      continue;
    }
    const CursesInput& next = input[position++];
    if (next.isKeyCode) {
      if (const auto press = keyPressOfKey(next)) add(withAlt(*press));
      continue;
    }
    SequenceReader reader(input, position);
    const std::size_t introducerEnd = position;
    if (next.character == '[') {
      readControlSequence(reader, out, keyEvents);
    } else if (next.character == 'O') {
      add(readSingleShiftSequence(reader));
    }
    // Esc [ or Esc O with nothing of a sequence after it is Alt with that key.
    const bool sequenceRead = (next.character == '[' || next.character == 'O') && position != introducerEnd;
    if (sequenceRead) continue;
    // The PC has Alt codes for the keys of the US layout only.
    constexpr char32_t LAST_ASCII = 0x7F;
    if (next.character > LAST_ASCII) continue;
    if (const auto press = keyPressOfCharacter(next.character)) add(withAlt(*press));
  }
  return out;
}

}  // namespace tonwick
