// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/console.h"

#include "platform/screen/number_form.h"
#include "platform/screen/template_form.h"
#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {
constexpr std::uint8_t BELL = 7;
}

Console::Console(Keyboard& keyboard, Display& display, ToneService& tone)
    : keyboard_(keyboard), display_(display), tone_(tone) {}

void Console::present() { display_.present(screen_); }

void Console::writeOne(std::uint8_t code) {
  if (code != BELL) {
    screen_.writeCharacter(code);
    return;
  }
  // What was printed before the bell is seen while the tone plays out.
  present();
  tone_.waitUntilSilent();
  display_.beep();
}

void Console::printText(std::string_view text, bool lineEnd) {
  keyboard_.stepBoundary();
  screen_.fitItem(text.size());
  for (char c : text) writeOne(static_cast<std::uint8_t>(c));
  if (lineEnd) screen_.endLine();
  present();
}

void Console::printNumber(float value, bool lineEnd) {
  // The trailing blank belongs to the item, so a number never starts where it cannot end.
  printText(numberForm(value) + " ", lineEnd);
}

void Console::printWithTemplate(std::string_view pattern, std::initializer_list<float> numbers) {
  keyboard_.stepBoundary();
  // The template's literals may hold any character, a bell among them; no fit rule applies.
  for (char c : formatWithTemplate(pattern, numbers)) writeOne(static_cast<std::uint8_t>(c));
  present();
}

void Console::tabToColumn(int column) {
  keyboard_.stepBoundary();
  screen_.tabToColumn(column);
  present();
}

void Console::endLine() {
  keyboard_.stepBoundary();
  screen_.endLine();
  present();
}

void Console::writeCharacters(std::string_view text) {
  keyboard_.stepBoundary();
  for (char c : text) writeOne(static_cast<std::uint8_t>(c));
  present();
}

void Console::clearWindow() {
  keyboard_.stepBoundary();
  screen_.clearWindow();
  present();
}

void Console::setTextWindow(int top, int bottom) {
  keyboard_.stepBoundary();
  screen_.setTextWindow(top, bottom);
  present();
}

void Console::resetTextWindow() {
  keyboard_.stepBoundary();
  screen_.resetTextWindow();
  present();
}

void Console::moveCursor(std::optional<int> row, std::optional<int> column) {
  keyboard_.stepBoundary();
  screen_.moveCursor(row, column);
  present();
}

void Console::setCursorShape(int visible, std::optional<int> startLine, std::optional<int> stopLine) {
  keyboard_.stepBoundary();
  screen_.setCursorShape(visible, startLine, stopLine);
  present();
}

int Console::cursorRow() {
  keyboard_.stepBoundary();
  return screen_.cursorRow();
}

int Console::cursorColumn() {
  keyboard_.stepBoundary();
  return screen_.cursorColumn();
}

PrintingPosition Console::printingPosition() {
  keyboard_.stepBoundary();
  return screen_.printingPosition();
}

void Console::restorePrintingPosition(PrintingPosition position) {
  keyboard_.stepBoundary();
  screen_.restorePrintingPosition(position);
  present();
}

void Console::setColours(int foreground, int background) {
  keyboard_.stepBoundary();
  screen_.setColours(foreground, background);
  present();
}

void Console::hideKeyLabels() {
  // The label line is never shown on this console, so switching it off changes nothing.
  keyboard_.stepBoundary();
}

std::string Console::readKeyNoWait() {
  keyboard_.stepBoundary();
  return keyboard_.takeKey();
}

}  // namespace tonwick
