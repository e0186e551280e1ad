// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <deque>
#include <optional>

#include "platform/devices.h"
#include "platform/host/terminal/key_event_terminal.h"
#include "platform/host/terminal/stderr_capture.h"
#include "platform/host/terminal/terminal_colours.h"
#include "platform/host/terminal/terminal_signals.h"
#include "platform/host/terminal/terminal_size.h"
#include "platform/screen/screen_model.h"

// curses' SCREEN, kept out of this header.
struct screen;

namespace tonwick {

class HostClock;
struct ScreenChanges;

// The real screen and keyboard: the screen model drawn through ncursesw, keys read as PC
// key texts. While alive the terminal is in raw mode and standard error is caught (see
// StderrCapture); the destructor, and the signal handlers for the ways out that skip it,
// put the terminal back. The screen is drawn on the terminal's normal screen and left
// standing at the end, with the shell's prompt below it.
class Terminal final : public Display, public KeyInput, public KeyEventTerminal {
 public:
  // Takes over standard input and output. Throws std::runtime_error with a message for the
  // user, before the screen has changed, when they are not a terminal, when the terminal
  // type is unknown or when it is smaller than 80 x 25. The clock is woken by signals.
  explicit Terminal(HostClock& clock);
  ~Terminal() override;
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Display
  void present(const ScreenModel& screen) override;
  void beep() override;

  // KeyInput
  std::optional<KeyPress> readKey() override;

  // KeyEventTerminal
  KeyEventSupport probeKeyEvents() override;
  void pushKeyEvents() override;
  void popKeyEvents() override;
  std::vector<StampedCtrlEvent> takeCtrlEvents() override;

 private:
  // Everything the terminal has sent by now: key presses to pendingKeys_, Ctrl events and
  // answers to their own places.
  void takeInput();
  // Sends a question and takes input until the device attributes answer it, a second at most.
  void askAndWait(const std::string& question);
  void startScreen();
  void handOverToShell();
  void draw(const ScreenChanges& changes);
  void handleResize();
  void fitCursesTo(TerminalSize terminal);
  void drawTooSmallNotice(int columns, int rows);

  std::optional<StderrCapture> stderrCapture_;
  ::screen* screen_ = nullptr;
  std::optional<TerminalSignals> signals_;
  ColourDepth colourDepth_ = ColourDepth::None;
  bool showsGlyphs_ = true;  // else the ASCII stand-ins of code page 437's glyphs
  bool tooSmall_ = false;
  // Whether the terminal is wider than curses' screen (see fitCursesTo()).
  bool cursesNarrowerThanTerminal_ = false;
  // Kept to redraw the screen in full after a resize or a notice, and to draw only what
  // changed from it otherwise.
  std::optional<ScreenModel> lastScreen_;
  // Whether curses' screen holds lastScreen_ as it stands: not at the start, nor after a
  // resize or under the notice.
  bool lastScreenShown_ = false;
  std::deque<KeyPress> pendingKeys_;
  // Until curses has answered "no key" once, it may hold input of its own.
  bool cursesMayHoldInput_ = true;

  HostClock& clock_;
  std::string restoreSequence_;  // what a crash writes, without the pop
  bool keyEventsPushed_ = false;
  // Keys typed just before the pop reach the terminal's input after it, still in the
  // flags' forms: they are read as such until then.
  Nanos keyEventFormsUntil_ = 0;
  std::vector<StampedCtrlEvent> ctrlEvents_;
  std::optional<int> keyboardFlags_;  // the last answer to CSI ? u
  bool deviceAttributesSeen_ = false;
};

}  // namespace tonwick
