// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tonwick {

// The editing rules of the line entry, apart from the screen: the typed line, the cursor
// within it and insert mode, changed one key text at a time.
class LineEditor {
 public:
  static constexpr std::size_t MAX_LENGTH = 255;

  enum class KeyEffect {
    Applied,  // the key did its work, or had nothing to do
    Refused,  // a key with no meaning, or one that would make the line too long: beep
    Ended,    // Enter
  };

  KeyEffect apply(std::string_view key);

  const std::string& line() const { return line_; }
  // 0 to line().size(): the index of the character under the cursor.
  std::size_t cursor() const { return cursor_; }
  bool insertMode() const { return insertMode_; }

 private:
  KeyEffect applyCharacter(unsigned char code);
  KeyEffect applyExtended(unsigned char scanCode);
  KeyEffect typePrintable(char c);
  KeyEffect insertTab();
  void moveWordLeft();
  void moveWordRight();

  std::string line_;
  std::size_t cursor_ = 0;
  bool insertMode_ = false;
};

}  // namespace tonwick
