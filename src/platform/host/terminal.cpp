#include "platform/host/terminal.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/fatal_error.h"
#include "platform/host/code_page_437.h"
#include "platform/host/cursor_style.h"
#include "platform/host/host_clock.h"
#include "platform/host/key_mapping.h"

// After our own headers: curses defines KEY_ENTER and KEY_BACKSPACE as macros.
#define NCURSES_NOMACROS
#include <curses.h>

namespace tonwick {
namespace {

// A lone Esc then arrives in about 30 ms, while escape sequences split across reads
// still decode.
constexpr int ESCAPE_DELAY_MS = 25;
constexpr int CURSOR_HIDDEN = 0;
constexpr int CURSOR_NORMAL = 1;
constexpr int CURSOR_BLOCK = 2;

struct TerminalSize {
  int columns = 0;
  int rows = 0;
};

// The size the kernel reports for standard output, or nothing when it does not know.
std::optional<TerminalSize> kernelTerminalSize() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0)
    return std::nullopt;
  return TerminalSize{size.ws_col, size.ws_row};
}

bool fits(TerminalSize size) { return size.columns >= SCREEN_COLUMNS && size.rows >= SCREEN_ROWS; }

std::string tooSmallMessage(TerminalSize size) {
  return "Terminal too small: tonwick needs " + std::to_string(SCREEN_COLUMNS) + " x " +
         std::to_string(SCREEN_ROWS) + ", this one is " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows);
}

// A string capability of the terminal description, or the empty text.
std::string capability(const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return value;
}

// What the crash handler writes: leave the alternate screen, show the cursor, plain
// attributes, cursor keys back to normal mode.
std::string restoreSequence() {
  std::string sequence = capability("rmcup") + capability("cnorm") + capability("sgr0") + capability("rmkx");
  if (sequence.empty()) sequence = "\033[?1049l\033[?25h\033[0m";
  return sequence;
}

// The glyphs of code page 437 need a UTF-8 character type. Only the character type is
// taken from the environment: number formatting must stay the same everywhere.
void useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::string(nl_langinfo(CODESET)) != "UTF-8") std::setlocale(LC_CTYPE, "C.UTF-8");
}

ColourDepth colourDepthOfTerminal() {
  if (!has_colors()) return ColourDepth::None;
  constexpr int SIXTEEN_COLOUR_PAIRS = 16 * 8;
  if (COLORS >= 16 && COLOR_PAIRS >= SIXTEEN_COLOUR_PAIRS) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

}  // namespace

Terminal::Terminal(HostClock& clock) {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("tonwick needs a terminal: standard input and output must be a terminal");
  }
  if (const auto size = kernelTerminalSize(); size && !fits(*size))
    throw std::runtime_error(tooSmallMessage(*size));

  // Our handlers go in before curses starts, so that curses keeps its own away from
  // SIGINT, SIGTERM and SIGWINCH.
  signals_.emplace(clock, STDIN_FILENO);
  stderrCapture_.emplace();
  startScreen();
}

void Terminal::startScreen() {
  useUtf8Characters();
  const char* terminalType = std::getenv("TERM");
  screen_ = newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("Cannot use this terminal: unknown terminal type \"") +
                             (terminalType != nullptr ? terminalType : "") + "\"");
  }
  // The kernel may not have known the size; curses has found it out by now.
  const TerminalSize size{COLS, LINES};
  std::string refusal;
  if (!fits(size)) refusal = tooSmallMessage(size);
  // Without cursor addressing (TERM=dumb) curses can only scroll text past.
  if (capability("cup").empty()) {
    refusal = std::string("Cannot use this terminal: type \"") +
              (terminalType != nullptr ? terminalType : "") + "\" cannot place the cursor";
  }
  if (!refusal.empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw std::runtime_error(refusal);
  }
  signals_->setRestoreSequence(restoreSequence());

  // Raw mode: Ctrl-C arrives as byte 3, Ctrl-Z and Ctrl-S as keys too.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  set_escdelay(ESCAPE_DELAY_MS);
  teachKeySequences();

  if (has_colors()) {
    // Before it, curses does not know how many colours and pairs there are.
    start_color();
    // Pair 0 is light grey on black, the screen's ordinary colours (see colourPairs()).
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
  }
  colourDepth_ = colourDepthOfTerminal();
  for (const ColourPair& pair : colourPairs(colourDepth_)) {
    init_pair(static_cast<short>(pair.pair), static_cast<short>(pair.foreground),
              static_cast<short>(pair.background));
  }
  curs_set(CURSOR_HIDDEN);
  cursorVisibility_ = CURSOR_HIDDEN;
  wrefresh(stdscr);
}

void Terminal::teachKeySequences() {
  for (const KeySequence& key : xtermKeySequences()) {
    // The description's own sequence for the key may carry a code of curses' choosing.
    if (!key.terminfoName.empty()) {
      if (const std::string own = capability(key.terminfoName.c_str()); !own.empty()) {
        define_key(own.c_str(), key.keyCode);
      }
    }
    // Never override a sequence the description gives another meaning.
    if (key_defined(key.sequence.c_str()) == 0) define_key(key.sequence.c_str(), key.keyCode);
  }
}

Terminal::~Terminal() {
  endwin();
  delscreen(screen_);
  // Then the signal handlers go, and last the caught error output is shown on the
  // restored screen (members are destroyed in reverse order).
}

void Terminal::present(const ScreenModel& screen) {
  if (lastScreen_) {
    *lastScreen_ = screen;
  } else {
    lastScreen_.emplace(screen);
  }
  if (tooSmall_) return;
  drawModel(screen);
  wrefresh(stdscr);
}

void Terminal::drawModel(const ScreenModel& screen) {
  // Only the cells that changed since the last drawing are handed to curses: printing one
  // character then costs a few cells, not the whole screen.
  for (int row = 1; row <= SCREEN_ROWS; ++row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      const Cell& cell = screen.cell(row, column);
      auto& drawn = drawnCells_[static_cast<std::size_t>((row - 1) * SCREEN_COLUMNS + column - 1)];
      if (drawn && *drawn == cell) continue;
      drawn = cell;
      const CellStyle style = styleOfAttribute(cell.attribute, colourDepth_);
      attr_t attributes = A_NORMAL;
      if (style.bold) attributes |= A_BOLD;
      if (style.blink) attributes |= A_BLINK;
      if (style.reverse) attributes |= A_REVERSE;
      const wchar_t glyph[2] = {static_cast<wchar_t>(unicodeOfCodePage437(cell.character)), L'\0'};
      cchar_t shown{};
      setcchar(&shown, glyph, attributes, static_cast<short>(style.pair), nullptr);
      // The bottom right cell reports an error (the cursor cannot move past it) but is drawn.
      mvwadd_wch(stdscr, row - 1, column - 1, &shown);
    }
  }
  // The pending-wrap column 81 shows on column 80.
  const PrintingPosition position = screen.printingPosition();
  const CursorStyle style = cursorStyleOf(screen);
  const int visibility = style == CursorStyle::Hidden  ? CURSOR_HIDDEN
                         : style == CursorStyle::Block ? CURSOR_BLOCK
                                                       : CURSOR_NORMAL;
  if (visibility != cursorVisibility_) {
    curs_set(visibility);
    cursorVisibility_ = visibility;
  }
  wmove(stdscr, position.row - 1, std::min(position.column, SCREEN_COLUMNS) - 1);
}

void Terminal::beep() { ::beep(); }

std::optional<KeyPress> Terminal::readKey() {
  if (const int signalNumber = signals_->terminationSignal(); signalNumber != 0) {
    throw TerminationRequested(signalNumber);
  }
  if (signals_->takeInterrupt()) pendingKeys_.push_back(KeyPress::breakKey());
  if (signals_->takeResize()) handleResize();

  // curses keeps bytes it has read in a buffer of its own, where the clock's poll() cannot
  // see them: take everything there is now.
  wint_t input = 0;
  for (int kind = wget_wch(stdscr, &input); kind != ERR; kind = wget_wch(stdscr, &input)) {
    const auto press =
        kind == KEY_CODE_YES ? keyPressOfKeyCode(static_cast<int>(input)) : keyPressOfCharacter(input);
    if (kind == KEY_CODE_YES && input == KEY_RESIZE) handleResize();
    if (press) pendingKeys_.push_back(*press);
  }
  if (pendingKeys_.empty()) return std::nullopt;
  KeyPress oldest = pendingKeys_.front();
  pendingKeys_.pop_front();
  return oldest;
}

void Terminal::handleResize() {
  if (const auto size = kernelTerminalSize()) resize_term(size->rows, size->columns);
  const TerminalSize size{COLS, LINES};
  tooSmall_ = !fits(size);
  werase(stdscr);
  drawnCells_.fill(std::nullopt);
  clearok(curscr, TRUE);
  if (tooSmall_) {
    drawTooSmallNotice(size.columns, size.rows);
  } else if (lastScreen_) {
    drawModel(*lastScreen_);
  }
  wrefresh(stdscr);
}

void Terminal::drawTooSmallNotice(int columns, int rows) {
  curs_set(CURSOR_HIDDEN);
  cursorVisibility_ = CURSOR_HIDDEN;
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, 0, 0, tooSmallMessage({columns, rows}).c_str());
}

}  // namespace tonwick
