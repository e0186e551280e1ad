// SPDX-License-Identifier: GPL-3.0-or-later
// Any bytes as a terminal sends them, read by curses under xterm-256color or tmux-256color
// set up as the terminal backend sets it up, then decoded into PC key presses and typed
// into the line editor: every press is a key text of the PC's two forms, a function key
// number goes only with that key's scan codes, and the line keeps its length and its
// cursor within it. The same bytes are also decoded as a terminal passes them on that
// curses knows no sequence of, and read for the kitty keyboard protocol's key events.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/host/terminal/curses_key_reading.h"
#include "platform/host/terminal/escape_sequence_reading.h"
#include "platform/screen/line_editor.h"

#define NCURSES_NOMACROS
#include <curses.h>

namespace {

struct CursesTerminal {
  SCREEN* screen = nullptr;
  FILE* input = nullptr;
  int writeEnd = -1;
};
CursesTerminal terminals[2];

CursesTerminal open(const char* type) {
  int fds[2];
  if (pipe(fds) != 0) std::abort();
  fcntl(fds[0], F_SETFL, O_NONBLOCK);
  fcntl(fds[1], F_SETFL, O_NONBLOCK);
  FILE* in = fdopen(fds[0], "r");
  FILE* out = std::fopen("/dev/null", "w");
  SCREEN* screen = newterm(type, out, in);
  if (screen == nullptr) std::abort();
  set_term(screen);
  // All the bytes are there before the first read: no sequence needs time to arrive.
  tonwick::setUpCursesKeyReading(0);
  return {screen, in, fds[1]};
}

// F1-F10 plain, with Shift, with Ctrl and with Alt: the scan codes of the key's number.
bool isFunctionKey(const tonwick::KeyPress& press) {
  const int n = press.functionKey;
  if (n < 1 || n > 10 || press.text.size() != 2 || press.text[0] != '\0') return false;
  const int scanCode = static_cast<unsigned char>(press.text[1]);
  for (int first :
       {tonwick::scan::F1, tonwick::scan::SHIFT_F1, tonwick::scan::CTRL_F1, tonwick::scan::ALT_F1}) {
    if (scanCode == first + n - 1) return true;
  }
  return false;
}

void checkPresses(const std::vector<tonwick::KeyPress>& presses) {
  tonwick::LineEditor editor;
  for (const tonwick::KeyPress& press : presses) {
    if (press.ctrlBreak) {
      if (!press.text.empty()) std::abort();
      continue;
    }
    const bool ordinary = press.text.size() == 1;
    const bool extended = press.text.size() == 2 && press.text[0] == '\0';
    if (!ordinary && !extended) std::abort();
    if (press.functionKey != 0 && !isFunctionKey(press)) std::abort();
    const tonwick::LineEditor::KeyEffect effect = editor.apply(press.text);
    if (editor.line().size() > tonwick::LineEditor::MAX_LENGTH || editor.cursor() > editor.line().size())
      std::abort();
    if (effect == tonwick::LineEditor::KeyEffect::Ended) {
      if (press.text != "\r") std::abort();
      editor = tonwick::LineEditor();
    }
  }
}

// The kitty keyboard protocol's key events and the terminal's answers, read with the
// events pushed and without: the presses are keys as above, and the answers hold what
// the protocol allows.
void checkTerminalInput(const std::vector<tonwick::CursesInput>& input) {
  for (const bool keyEvents : {false, true}) {
    const tonwick::TerminalInput read = tonwick::readTerminalInput(input, keyEvents);
    checkPresses(read.presses);
    if (read.keyboardFlags && *read.keyboardFlags < 0) std::abort();
    if (!keyEvents && !read.ctrlEvents.empty()) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The terminal backend reads keys with a UTF-8 character type, whatever the environment.
  std::setlocale(LC_CTYPE, "C.UTF-8");
  terminals[0] = open("xterm-256color");
  terminals[1] = open("tmux-256color");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4096) return 0;
  const CursesTerminal& terminal = terminals[data[0] & 1];
  set_term(terminal.screen);
  if (write(terminal.writeEnd, data + 1, size - 1) != static_cast<ssize_t>(size - 1)) std::abort();

  // Everything curses makes of the bytes. A malformed character gives an error where the
  // backend would read on at its next step boundary; here the reading goes on at once.
  std::vector<tonwick::CursesInput> input;
  const int readEnd = fileno(terminal.input);
  for (std::size_t reads = 0; reads <= size; ++reads) {
    wint_t item = 0;
    const int kind = wget_wch(stdscr, &item);
    if (kind == ERR) {
      int waiting = 0;
      if (ioctl(readEnd, FIONREAD, &waiting) != 0 || waiting == 0) break;
      continue;
    }
    if (kind == KEY_CODE_YES && item == KEY_RESIZE) continue;
    input.push_back(kind == KEY_CODE_YES ? tonwick::cursesInputOfKeyCode(static_cast<int>(item))
                                         : tonwick::CursesInput::text(static_cast<char32_t>(item)));
  }
  // Nothing of this input is left for the next one.
  flushinp();
  char rest[256];
  while (read(readEnd, rest, sizeof rest) > 0) {
  }
  checkPresses(tonwick::keyPressesOfInput(input));
  checkTerminalInput(input);

  // The same bytes as a terminal whose description curses knows nothing of would pass them.
  std::vector<tonwick::CursesInput> raw;
  for (std::size_t i = 1; i < size; ++i) raw.push_back(tonwick::CursesInput::text(data[i]));
  checkPresses(tonwick::keyPressesOfInput(raw));
  checkTerminalInput(raw);
  return 0;
}
