// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "platform/errors/fatal_error.h"
#include "platform/host/terminal/curses_key_reading.h"
#include "platform/host/terminal/escape_sequence_reading.h"
#include "platform/host/terminal/normal_screen.h"
#include "platform/host/terminal/terminal_size.h"
#include "platform/host/terminal/terminal_strings.h"
#include "platform/host/time/host_clock.h"
#include "platform/screen/code_page_437.h"
#include "platform/screen/cursor_style.h"
#include "platform/screen/screen_diff.h"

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

// curses keeps three screens' worth of cells (what the terminal shows, what it is to show,
// and our window), 28 bytes a cell, and looks at every cell on a full refresh: sized to a
// big terminal that is megabytes and a slow first screen, for the 80 x 25 cells the trainer
// draws. So curses gets the trainer's screen, or the terminal where that is smaller (under
// the notice); the rest of the terminal stays blank.
TerminalSize cursesScreenSize(TerminalSize terminal) {
  return TerminalSize{std::min(terminal.columns, SCREEN_COLUMNS), std::min(terminal.rows, SCREEN_ROWS)};
}

// curses started on a screen of the given size rather than on the terminal's own: where
// LINES and COLUMNS are set it takes them over what the kernel reports. They are put back
// as they were at once.
::screen* newScreenOfSize(TerminalSize size) {
  struct Variable {
    const char* name;
    int value;
    std::optional<std::string> saved;
  };
  Variable variables[] = {{"LINES", size.rows, std::nullopt}, {"COLUMNS", size.columns, std::nullopt}};
  for (Variable& variable : variables) {
    if (const char* value = std::getenv(variable.name)) variable.saved = value;
    setenv(variable.name, std::to_string(variable.value).c_str(), 1);
  }
  ::screen* screen = newterm(nullptr, stdout, stdin);
  for (const Variable& variable : variables) {
    if (variable.saved) {
      setenv(variable.name, variable.saved->c_str(), 1);
    } else {
      unsetenv(variable.name);
    }
  }
  return screen;
}

// What a handler writes when the program dies of a signal: the whole terminal scrolling
// again (curses scrolls only its own screen), the cursor shown, plain attributes, cursor
// keys back to normal mode, and the shell's prompt put on the row below the trainer's
// screen, which stays as it was.
std::string restoreSequence(int terminalRows) {
  std::string sequence =
      capability("cnorm") + capability("sgr0") + capability("rmkx") + cursorToRow(SCREEN_ROWS - 1) + "\r\n";
  if (sequence == "\r\n") sequence = "\033[?25h\033[0m\033[25;1H\r\n";
  return scrollingRegion(terminalRows) + sequence;
}

bool showsText(const Cell& cell) {
  constexpr std::uint8_t NO_BREAK_SPACE = 255;
  return cell.character != ' ' && cell.character != 0 && cell.character != NO_BREAK_SPACE;
}

// The row (from 0) below the last one that shows any text: where the shell continues.
int rowBelowText(const ScreenModel& screen) {
  for (int row = SCREEN_ROWS; row >= 1; --row) {
    for (int column = 1; column <= SCREEN_COLUMNS; ++column) {
      if (showsText(screen.cell(row, column))) return row;
    }
  }
  return 0;
}

// What one look at the terminal's input finds: bytes to read, and whether it reports a
// hang-up or an error (its reads then give end of file or EIO for ever).
struct InputLook {
  bool readable = false;
  bool goneAway = false;
};

InputLook lookAtInput() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  if (poll(&input, 1, 0) <= 0) return {};
  return {(input.revents & POLLIN) != 0, (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0};
}

void writeToTerminal(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const auto written = write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;  // a terminal that has gone away takes nothing more
    done += static_cast<std::size_t>(written);
  }
}

// The glyphs of code page 437 need a UTF-8 character type. Only the character type is
// taken from the environment: number formatting must stay the same everywhere. Answers
// whether the user's own locale is UTF-8: where it is not, the terminal is not taken to show
// the glyphs, and the screen draws their ASCII stand-ins.
bool useUtf8Characters() {
  std::setlocale(LC_CTYPE, "");
  if (std::string(nl_langinfo(CODESET)) == "UTF-8") return true;
  std::setlocale(LC_CTYPE, "C.UTF-8");
  return false;
}

ColourDepth colourDepthOfTerminal() {
  if (!has_colors()) return ColourDepth::None;
  constexpr int SIXTEEN_COLOUR_PAIRS = 16 * 8;
  if (COLORS >= 16 && COLOR_PAIRS >= SIXTEEN_COLOUR_PAIRS) return ColourDepth::Sixteen;
  return ColourDepth::Eight;
}

}  // namespace

Terminal::Terminal(HostClock& clock) : clock_(clock) {
  awaitFittingTerminal(clock);

  // Our handlers go in before curses starts, so that curses keeps its own away from
  // SIGINT, SIGTERM and SIGWINCH.
  signals_.emplace(clock, STDIN_FILENO);
  stderrCapture_.emplace();
  startScreen();
}

void Terminal::startScreen() {
  showsGlyphs_ = useUtf8Characters();
  const char* terminalType = std::getenv("TERM");
  const std::optional<TerminalSize> kernelSize = kernelTerminalSize();
  screen_ = kernelSize ? newScreenOfSize(cursesScreenSize(*kernelSize)) : newterm(nullptr, stdout, stdin);
  if (screen_ == nullptr) {
    throw std::runtime_error(std::string("Cannot use this terminal: unknown terminal type \"") +
                             (terminalType != nullptr ? terminalType : "") + "\"");
  }
  // Where the kernel did not know the size, curses has found it out by now.
  const TerminalSize size = kernelSize.value_or(TerminalSize{COLS, LINES});
  fitCursesTo(size);
  std::string refusal;
  if (!fits(size)) refusal = tooSmallReason(size);
  // Without cursor addressing (TERM=dumb) curses can only scroll text past.
  if (capabilityText("cup").empty()) {
    refusal = std::string("Cannot use this terminal: type \"") +
              (terminalType != nullptr ? terminalType : "") + "\" cannot place the cursor";
  }
  if (!refusal.empty()) {
    endwin();
    delscreen(screen_);
    screen_ = nullptr;
    throw std::runtime_error(refusal);
  }
  restoreSequence_ = restoreSequence(size.rows);
  signals_->setRestoreSequence(restoreSequence_);

  setUpCursesKeyReading(ESCAPE_DELAY_MS);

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
  wrefresh(stdscr);
  keepToNormalScreen();
  wrefresh(stdscr);
}

Terminal::~Terminal() {
  if (keyEventsPushed_) popKeyEvents();
  endwin();
  handOverToShell();
  delscreen(screen_);
  // Then the signal handlers go, and last the caught error output is shown on the
  // restored screen (members are destroyed in reverse order).
}

void Terminal::handOverToShell() {
  // The screen stays as the program left it; the shell goes on below its last text, with
  // the coloured blank rows under that cleared, scrolling once when the text reaches the
  // terminal's last row.
  const int row = tooSmall_ || !lastScreen_ ? 0 : rowBelowText(*lastScreen_);
  // curses scrolls only its own screen, which may be smaller than the terminal.
  const int terminalRows = kernelTerminalSize().value_or(TerminalSize{COLS, LINES}).rows;
  std::string sequence = scrollingRegion(terminalRows) + capability("sgr0");
  if (row < LINES) {
    sequence += cursorToRow(row);
  } else {
    sequence += cursorToRow(LINES - 1) + std::string(static_cast<std::size_t>(row - LINES + 1), '\n');
  }
  sequence += capability("ed");
  writeToTerminal(sequence);
}

void Terminal::present(const ScreenModel& screen) {
  // Only what changed since the last drawing is handed to curses: printing one character
  // then costs a cell or two, not the whole screen.
  std::optional<ScreenChanges> changes;
  if (!tooSmall_) changes = lastScreenShown_ ? screenChanges(*lastScreen_, screen) : fullDrawing(screen);
  if (lastScreen_) {
    *lastScreen_ = screen;
  } else {
    lastScreen_.emplace(screen);
  }
  if (!changes || changes->empty()) return;
  draw(*changes);
  lastScreenShown_ = true;
  wrefresh(stdscr);
}

void Terminal::draw(const ScreenChanges& changes) {
  for (const CellChange& change : changes.cells) {
    const CellStyle style = styleOfAttribute(change.cell.attribute, colourDepth_);
    attr_t attributes = A_NORMAL;
    if (style.bold) attributes |= A_BOLD;
    if (style.blink) attributes |= A_BLINK;
    if (style.reverse) attributes |= A_REVERSE;
    const wchar_t glyph[2] = {showsGlyphs_
                                  ? static_cast<wchar_t>(unicodeOfCodePage437(change.cell.character))
                                  : static_cast<wchar_t>(asciiStandInOfCodePage437(change.cell.character)),
                              L'\0'};
    cchar_t shown{};
    setcchar(&shown, glyph, attributes, static_cast<short>(style.pair), nullptr);
    // The bottom right cell of an 80 x 25 terminal reports an error (the cursor cannot
    // move past it) but is drawn.
    mvwadd_wch(stdscr, change.row - 1, change.column - 1, &shown);
  }
  // curses takes a changed row for a moved one only where another changed row held its
  // text: where more than one row changed, each is handed over as unknown, to be drawn
  // afresh, and none can be taken for moved.
  if (cursesNarrowerThanTerminal_ && !changes.cells.empty() &&
      changes.cells.front().row != changes.cells.back().row) {
    int row = 0;
    for (const CellChange& change : changes.cells) {
      if (change.row != row) wredrawln(stdscr, change.row - 1, 1);
      row = change.row;
    }
  }
  if (changes.cursorStyle) {
    curs_set(*changes.cursorStyle == CursorStyle::Hidden  ? CURSOR_HIDDEN
             : *changes.cursorStyle == CursorStyle::Block ? CURSOR_BLOCK
                                                          : CURSOR_NORMAL);
  }
  if (changes.cursorMove) wmove(stdscr, changes.cursorMove->row - 1, changes.cursorMove->column - 1);
}

void Terminal::beep() { ::beep(); }

std::optional<KeyPress> Terminal::readKey() {
  if (const int signalNumber = signals_->terminationSignal(); signalNumber != 0) {
    throw TerminationRequested(signalNumber);
  }
  if (signals_->takeInterrupt()) pendingKeys_.push_back(KeyPress::breakKey());
  if (signals_->takeResize()) handleResize();
  // The program looks for keys several times in every pass of a loop. curses takes the
  // input's bytes one at a time, so when it last had nothing and the input has nothing new,
  // it would answer "no key" once more: one look at the input does instead of two.
  const InputLook input = lookAtInput();
  if (input.readable || cursesMayHoldInput_) takeInput();
  // curses tells no end of file or read error from "no key yet". A terminal that has gone
  // away without a SIGHUP reaching us (a program started in a session of its own, SIGHUP
  // ignored) is a hang-up all the same.
  if (input.goneAway) throw TerminationRequested(SIGHUP);
  if (pendingKeys_.empty()) return std::nullopt;
  KeyPress oldest = pendingKeys_.front();
  pendingKeys_.pop_front();
  return oldest;
}

void Terminal::takeInput() {
  // curses keeps bytes it has read in a buffer of its own, where the clock's poll() cannot
  // see them: take everything there is now.
  // What curses passes on after an Esc belongs to the Esc, so the lot is read together.
  std::vector<CursesInput> input;
  wint_t item = 0;
  int kind = wget_wch(stdscr, &item);
  // After a first "no key", curses holds nothing of the input.
  cursesMayHoldInput_ = kind != ERR;
  for (; kind != ERR; kind = wget_wch(stdscr, &item)) {
    if (kind == KEY_CODE_YES && item == KEY_RESIZE) {
      handleResize();
    } else {
      input.push_back(kind == KEY_CODE_YES ? cursesInputOfKeyCode(static_cast<int>(item))
                                           : CursesInput::text(static_cast<char32_t>(item)));
    }
  }
  if (input.empty()) return;
  const Nanos now = clock_.now();
  const TerminalInput read = readTerminalInput(input, keyEventsPushed_ || now < keyEventFormsUntil_);
  for (const KeyPress& press : read.presses) {
    // While the notice covers the screen the learner cannot see what a key would do, so
    // no key reaches the screen underneath; Ctrl-C still ends the program.
    if (tooSmall_ && !press.ctrlBreak) continue;
    pendingKeys_.push_back(press);
  }
  for (const CtrlKeyEvent& event : read.ctrlEvents) ctrlEvents_.push_back({now, event});
  if (read.keyboardFlags) keyboardFlags_ = read.keyboardFlags;
  if (read.deviceAttributes) deviceAttributesSeen_ = true;
}

void Terminal::askAndWait(const std::string& question) {
  // The answer to a question can only come after the answers to earlier ones.
  constexpr Nanos LONGEST_ANSWER = 1'000'000'000;
  keyboardFlags_.reset();
  deviceAttributesSeen_ = false;
  writeToTerminal(question + DEVICE_ATTRIBUTES_REQUEST);
  const Nanos deadline = clock_.now() + LONGEST_ANSWER;
  takeInput();
  while (!deviceAttributesSeen_ && clock_.now() < deadline) {
    clock_.waitUntil(deadline);
    takeInput();
  }
}

KeyEventSupport Terminal::probeKeyEvents() {
  askAndWait(KITTY_QUERY);
  if (!keyboardFlags_) return KeyEventSupport::NoProtocol;
  pushKeyEvents();
  askAndWait(KITTY_QUERY);
  const bool reportsEventTypes = keyboardFlags_ && (*keyboardFlags_ & KITTY_REPORT_EVENT_TYPES) != 0;
  popKeyEvents();
  return reportsEventTypes ? KeyEventSupport::Reported : KeyEventSupport::NoReleases;
}

void Terminal::pushKeyEvents() {
  if (keyEventsPushed_) return;
  // A crash pops the flags too: the shell after it must get its keys as ever.
  signals_->setRestoreSequence(std::string(KITTY_POP) + restoreSequence_);
  keyEventsPushed_ = true;
  writeToTerminal(KITTY_PUSH);
}

void Terminal::popKeyEvents() {
  if (!keyEventsPushed_) return;
  // What the terminal sent under the flags is read under them.
  takeInput();
  writeToTerminal(KITTY_POP);
  keyEventsPushed_ = false;
  constexpr Nanos KEYS_IN_FLIGHT = 500'000'000;
  keyEventFormsUntil_ = clock_.now() + KEYS_IN_FLIGHT;
  signals_->setRestoreSequence(restoreSequence_);
}

std::vector<StampedCtrlEvent> Terminal::takeCtrlEvents() {
  takeInput();
  std::vector<StampedCtrlEvent> events;
  events.swap(ctrlEvents_);
  return events;
}

void Terminal::handleResize() {
  cursesMayHoldInput_ = true;  // a resized screen may hand in a key of its own
  const TerminalSize size = kernelTerminalSize().value_or(TerminalSize{COLS, LINES});
  fitCursesTo(size);
  restoreSequence_ = restoreSequence(size.rows);
  signals_->setRestoreSequence(keyEventsPushed_ ? KITTY_POP + restoreSequence_ : restoreSequence_);
  tooSmall_ = !fits(size);
  werase(stdscr);
  lastScreenShown_ = false;
  clearok(curscr, TRUE);
  if (tooSmall_) {
    drawTooSmallNotice(size.columns, size.rows);
  } else if (lastScreen_) {
    draw(fullDrawing(*lastScreen_));
    lastScreenShown_ = true;
  }
  wrefresh(stdscr);
}

void Terminal::fitCursesTo(TerminalSize terminal) {
  const TerminalSize screen = cursesScreenSize(terminal);
  resize_term(screen.rows, screen.columns);
  // curses shifts characters along a row with the terminal's insert and delete character,
  // and moves rows with its scrolling. Both act on the terminal's whole rows, and what is
  // shifted in takes the colours of the moment: where the terminal is wider than curses'
  // screen, they would reach the blank beyond it. There curses writes the characters
  // instead, and is kept from moving rows (see draw()).
  cursesNarrowerThanTerminal_ = screen.columns < terminal.columns;
  idcok(stdscr, cursesNarrowerThanTerminal_ ? FALSE : TRUE);
}

void Terminal::drawTooSmallNotice(int columns, int rows) {
  curs_set(CURSOR_HIDDEN);
  wattrset(stdscr, A_NORMAL);
  mvwaddstr(stdscr, 0, 0, tooSmallNotice({columns, rows}).c_str());
}

}  // namespace tonwick
