// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "platform/keys/keyboard.h"
#include "platform/screen/screen_model.h"

namespace tonwick {

class ToneService;

// The console services the program prints, moves the cursor and reads keys with. Every
// entry point begins with a step boundary (armed keys may run their handlers there), then
// works on the screen model, then presents it at once.
class Console {
 public:
  Console(Keyboard& keyboard, Display& display, ToneService& tone);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Printing. Texts are code page 437 bytes.
  void printText(std::string_view text, bool lineEnd = false);
  void printNumber(float value, bool lineEnd = false);
  void printWithTemplate(std::string_view pattern, std::initializer_list<float> numbers);
  void tabToColumn(int column);
  void endLine();
  // Character by character, without the fit rule (the fatal report writes this way).
  void writeCharacters(std::string_view text);

  // Screen control.
  void clearWindow();
  void setTextWindow(int top, int bottom);
  void resetTextWindow();
  void moveCursor(std::optional<int> row, std::optional<int> column);
  void setCursorShape(int visible, std::optional<int> startLine = std::nullopt,
                      std::optional<int> stopLine = std::nullopt);
  int cursorRow();
  int cursorColumn();
  PrintingPosition printingPosition();
  void restorePrintingPosition(PrintingPosition position);
  void setColours(int foreground, int background);
  void hideKeyLabels();

  // Keyboard.
  // The oldest waiting key text, or the empty text. Never waits.
  std::string readKeyNoWait();
  // The line entry: "? ", editing keys, Enter. The typed line goes to the caller's check;
  // a line it refuses gives "Redo from start" and a new entry.
  using LineCheck = std::function<bool(const std::string& line)>;
  std::string readLine(const LineCheck& accepts);

  const ScreenModel& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }

 private:
  void present();
  void writeOne(std::uint8_t code);
  std::string editLine();

  Keyboard& keyboard_;
  Display& display_;
  ToneService& tone_;
  ScreenModel screen_;
};

}  // namespace tonwick
