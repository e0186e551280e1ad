// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal_size.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "platform/errors/fatal_error.h"
#include "platform/host/terminal/terminal_signals.h"
#include "platform/host/time/host_clock.h"
#include "platform/screen/screen_model.h"

namespace tonwick {
namespace {

// How long a terminal that was asked to grow, or that is still opening, may take to report
// its new size: foot reports 80 x 24 for some tens of milliseconds while it opens.
constexpr Nanos SETTLE_TIME = 400'000'000;
// An Esc alone, not the start of a key's escape sequence, once nothing follows it this long.
constexpr Nanos LONE_ESCAPE_TIME = 30'000'000;
constexpr char ESCAPE = '\x1b';
constexpr char CONTROL_C = '\x03';

void writeAll(const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const auto written = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

// Keys as they are typed, unechoed, Ctrl-C among them, for as long as the notice stands.
class RawInput {
 public:
  RawInput() {
    saved_ = ::tcgetattr(STDIN_FILENO, &modes_) == 0;
    if (!saved_) return;
    termios raw = modes_;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | ISIG | IEXTEN));
    raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }
  ~RawInput() {
    if (saved_) ::tcsetattr(STDIN_FILENO, TCSANOW, &modes_);
  }
  RawInput(const RawInput&) = delete;
  RawInput& operator=(const RawInput&) = delete;

  // The bytes typed since the last call.
  std::string take() {
    std::string bytes;
    char buffer[64];
    for (ssize_t count; (count = ::read(STDIN_FILENO, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }

 private:
  termios modes_{};
  bool saved_ = false;
};

// Whether the keys typed at the notice end the program: Ctrl-C anywhere among them, or an
// Esc that nothing follows (the keys' own escape sequences do not count).
bool endsTheProgram(const std::string& bytes, RawInput& input, HostClock& clock) {
  if (bytes.find(CONTROL_C) != std::string::npos) return true;
  if (bytes.empty() || bytes.back() != ESCAPE) return false;
  clock.waitUntilReadable(STDIN_FILENO, clock.now() + LONE_ESCAPE_TIME);
  return input.take().empty();
}

// Waits until the terminal fits or the deadline passes; a resize wakes the wait at once.
bool fitsBy(Nanos deadline, TerminalSignals& signals, HostClock& clock) {
  for (;;) {
    if (const int signalNumber = signals.terminationSignal(); signalNumber != 0) {
      throw TerminationRequested(signalNumber);
    }
    signals.takeResize();
    const auto size = kernelTerminalSize();
    if (!size || fits(*size)) return true;
    if (clock.now() >= deadline) return false;
    clock.waitUntil(deadline);
  }
}

}  // namespace

std::optional<TerminalSize> kernelTerminalSize() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
    return std::nullopt;
  }
  return TerminalSize{size.ws_col, size.ws_row};
}

bool fits(TerminalSize size) { return size.columns >= SCREEN_COLUMNS && size.rows >= SCREEN_ROWS; }

std::string tooSmallNotice(TerminalSize size) {
  return "Terminal too small: tonwick needs " + std::to_string(SCREEN_COLUMNS) + " x " +
         std::to_string(SCREEN_ROWS) + ", this one is " + std::to_string(size.columns) + " x " +
         std::to_string(size.rows);
}

std::string tooSmallReason(TerminalSize size) {
  return "terminal too small: " + std::to_string(SCREEN_COLUMNS) + " x " + std::to_string(SCREEN_ROWS) +
         " needed, this one is " + std::to_string(size.columns) + " x " + std::to_string(size.rows);
}

std::string growRequest(TerminalSize size) {
  return "\033[8;" + std::to_string(std::max(size.rows, SCREEN_ROWS)) + ";" +
         std::to_string(std::max(size.columns, SCREEN_COLUMNS)) + "t";
}

void awaitFittingTerminal(HostClock& clock) {
  if (::isatty(STDIN_FILENO) == 0 || ::isatty(STDOUT_FILENO) == 0) {
    throw std::runtime_error("needs a terminal: standard input and output must be a terminal");
  }
  const auto size = kernelTerminalSize();
  if (!size || fits(*size)) return;
  TerminalSignals signals(clock, STDIN_FILENO);
  writeAll(growRequest(*size));
  if (fitsBy(clock.now() + SETTLE_TIME, signals, clock)) return;

  RawInput input;
  TerminalSize shown{};
  for (;;) {
    if (const int signalNumber = signals.terminationSignal(); signalNumber != 0) {
      throw TerminationRequested(signalNumber);
    }
    const bool interrupted = signals.takeInterrupt();
    signals.takeResize();
    const auto now = kernelTerminalSize();
    if (!now || fits(*now)) break;
    if (interrupted || endsTheProgram(input.take(), input, clock)) {
      writeAll("\033[H\033[2J");
      throw std::runtime_error(tooSmallReason(*now));
    }
    if (now->columns != shown.columns || now->rows != shown.rows) {
      // The notice on a cleared screen, as it covers the screen while the program runs.
      writeAll("\033[H\033[2J" + tooSmallNotice(*now));
      shown = *now;
    }
    clock.waitUntil(clock.now() + 1'000'000'000);
  }
  writeAll("\033[H\033[2J");
}

}  // namespace tonwick
