#pragma once

#include <array>
#include <deque>
#include <optional>

#include "platform/devices.h"
#include "platform/host/terminal/key_event_terminal.h"
#include "platform/host/terminal/stderr_capture.h"
#include "platform/host/terminal/terminal_colours.h"
#include "platform/host/terminal/terminal_signals.h"
#include "platform/screen/screen_model.h"

// curses' SCREEN, kept out of this header.
struct screen;

namespace tonwick {

class HostClock;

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
  void drawModel(const ScreenModel& screen);
  void handleResize();
  void drawTooSmallNotice(int columns, int rows);

  std::optional<StderrCapture> stderrCapture_;
  ::screen* screen_ = nullptr;
  std::optional<TerminalSignals> signals_;
  ColourDepth colourDepth_ = ColourDepth::None;
  bool tooSmall_ = false;
  int cursorVisibility_ = -1;
  // Kept to redraw the screen in full after a resize or a notice.
  std::optional<ScreenModel> lastScreen_;
  // What stands in curses' screen, cell by cell; nothing where it is not known.
  std::array<std::optional<Cell>, SCREEN_ROWS * SCREEN_COLUMNS> drawnCells_{};
  std::deque<KeyPress> pendingKeys_;

  HostClock& clock_;
  std::string restoreSequence_;  // what a crash writes, without the pop
  bool keyEventsPushed_ = false;
  std::vector<StampedCtrlEvent> ctrlEvents_;
  std::optional<int> keyboardFlags_;  // the last answer to CSI ? u
  bool deviceAttributesSeen_ = false;
};

}  // namespace tonwick
