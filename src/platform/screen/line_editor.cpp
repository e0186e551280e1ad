// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/line_editor.h"

#include "platform/keys/key_press.h"

namespace tonwick {
namespace {

constexpr std::size_t TAB_WIDTH = 8;

// Function keys that are not armed arrive as extended keys; the line entry passes over
// them without a beep.
bool isFunctionKey(unsigned char scanCode) {
  const bool f1ToF10 = scanCode >= scan::F1 && scanCode <= scan::F1 + 9;
  // Shift, Ctrl and Alt with F1-F10 (84-113).
  const bool modifiedF1ToF10 = scanCode >= scan::SHIFT_F1 && scanCode <= scan::ALT_F1 + 9;
  // F11 and F12, plain and with Shift, Ctrl or Alt (133-140).
  const bool f11OrF12 = scanCode >= scan::F11 && scanCode <= scan::F12 + 6;
  return f1ToF10 || modifiedF1ToF10 || f11OrF12;
}

bool isWordCharacter(char c) { return c != ' '; }

}  // namespace

LineEditor::KeyEffect LineEditor::apply(std::string_view key) {
  if (key.size() == 1) return applyCharacter(static_cast<unsigned char>(key[0]));
  if (key.size() == 2 && key[0] == '\0') return applyExtended(static_cast<unsigned char>(key[1]));
  return KeyEffect::Refused;
}

LineEditor::KeyEffect LineEditor::applyCharacter(unsigned char code) {
  switch (code) {
    case KEY_ENTER:
      return KeyEffect::Ended;
    case KEY_BACKSPACE:
      if (cursor_ > 0) line_.erase(--cursor_, 1);
      return KeyEffect::Applied;
    case KEY_ESC:
      line_.clear();
      cursor_ = 0;
      return KeyEffect::Applied;
    case KEY_TAB:
      return insertTab();
    default:
      // Control characters other than the editing ones have no meaning here.
      if (code < ' ') return KeyEffect::Refused;
      return typePrintable(static_cast<char>(code));
  }
}

LineEditor::KeyEffect LineEditor::applyExtended(unsigned char scanCode) {
  switch (scanCode) {
    case scan::LEFT:
      if (cursor_ > 0) --cursor_;
      return KeyEffect::Applied;
    case scan::RIGHT:
      if (cursor_ < line_.size()) ++cursor_;
      return KeyEffect::Applied;
    case scan::CTRL_LEFT:
      moveWordLeft();
      return KeyEffect::Applied;
    case scan::CTRL_RIGHT:
      moveWordRight();
      return KeyEffect::Applied;
    case scan::HOME:
      cursor_ = 0;
      return KeyEffect::Applied;
    case scan::END:
      cursor_ = line_.size();
      return KeyEffect::Applied;
    case scan::CTRL_END:
      line_.erase(cursor_);
      return KeyEffect::Applied;
    case scan::DELETE:
      if (cursor_ < line_.size()) line_.erase(cursor_, 1);
      return KeyEffect::Applied;
    case scan::INSERT:
      insertMode_ = !insertMode_;
      return KeyEffect::Applied;
    default:
      return isFunctionKey(scanCode) ? KeyEffect::Applied : KeyEffect::Refused;
  }
}

LineEditor::KeyEffect LineEditor::typePrintable(char c) {
  const bool grows = insertMode_ || cursor_ == line_.size();
  if (grows && line_.size() >= MAX_LENGTH) return KeyEffect::Refused;
  if (grows) {
    line_.insert(cursor_, 1, c);
  } else {
    line_[cursor_] = c;
  }
  ++cursor_;
  return KeyEffect::Applied;
}

LineEditor::KeyEffect LineEditor::insertTab() {
  const std::size_t count = TAB_WIDTH - cursor_ % TAB_WIDTH;
  if (line_.size() + count > MAX_LENGTH) return KeyEffect::Refused;
  line_.insert(cursor_, count, ' ');
  cursor_ += count;
  return KeyEffect::Applied;
}

// A word is a run of characters other than blanks; Ctrl-Left goes to the start of the
// word before the cursor, Ctrl-Right to the start of the next one (or the end).
void LineEditor::moveWordLeft() {
  while (cursor_ > 0 && !isWordCharacter(line_[cursor_ - 1])) --cursor_;
  while (cursor_ > 0 && isWordCharacter(line_[cursor_ - 1])) --cursor_;
}

void LineEditor::moveWordRight() {
  while (cursor_ < line_.size() && isWordCharacter(line_[cursor_])) ++cursor_;
  while (cursor_ < line_.size() && !isWordCharacter(line_[cursor_])) ++cursor_;
}

}  // namespace tonwick
