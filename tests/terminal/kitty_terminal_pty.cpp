// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a terminal with the kitty keyboard protocol to a program, between it and the
// terminal this runs in (a tmux pane, which shows the program's screen to the test):
//
//   tonwick_kitty_pty [--da-only] --control FIFO --log FILE -- PROGRAM [ARGUMENTS...]
//
// The program runs on a pty of the pane's size. What it writes goes on to the pane, except
// the protocol's sequences, which are answered here as kitty answers them: the query
// CSI ? u with CSI ? flags u (the flags on top of the stack, 0 when it is empty), the
// device attributes request CSI c with CSI ? 62 ; 22 c, CSI > flags u pushes, CSI < u
// pops. With --da-only the query is not answered (a terminal without the protocol); pushes
// and pops are still counted. The pane's keys reach the program as they come.
//
// Each line written to the FIFO is a script of keys, played at exact times from when the
// line is read: KEY@MS ... with KEY one of lctrl+ lctrl- rctrl+ rctrl- (Left or Right Ctrl
// pressed or released), esc, ctrl-c and f9. While flags 2 and 8 are pushed they are sent as
// kitty sends them (CSI 57442;5u for Left Ctrl pressed, CSI 57442;1:3u released, CSI 27u
// and its release for Esc, CSI 99;5u for Ctrl-C); otherwise as a terminal without the
// flags would: nothing for a Ctrl alone, Esc as itself, Ctrl-C as byte 3.
//
// FILE is rewritten after every push and pop and at the end: "pushes N pops M flags F",
// then "exit S" (or "signal S") once the program has ended. Ends with the program's status.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "driver_support.h"

namespace {

using Nanos = long long;
constexpr Nanos MS = 1'000'000;

void writeAll(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = write(descriptor, bytes.data() + done, bytes.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

struct Scheduled {
  Nanos at;
  std::string key;
};

class KittyTerminal {
 public:
  KittyTerminal(int master, bool daOnly, std::string logPath)
      : master_(master), daOnly_(daOnly), logPath_(std::move(logPath)) {
    writeLog("");
  }

  // The program's output: the protocol's sequences answered and kept back, the rest shown.
  void fromProgram(const char* bytes, std::size_t count) {
    carry_.append(bytes, count);
    std::string shown;
    std::size_t at = 0;
    while (at < carry_.size()) {
      const std::size_t escape = carry_.find('\033', at);
      if (escape == std::string::npos) {
        shown.append(carry_, at);
        at = carry_.size();
        break;
      }
      shown.append(carry_, at, escape - at);
      // A control sequence: ESC [ parameters (0x30-0x3F) intermediates (0x20-0x2F) final.
      std::size_t end = escape + 1;
      if (end >= carry_.size()) break;  // the rest comes with the next read
      if (carry_[end] != '[') {
        shown += carry_[escape];
        at = escape + 1;
        continue;
      }
      ++end;
      while (end < carry_.size() && carry_[end] >= 0x20 && carry_[end] <= 0x3F) ++end;
      if (end >= carry_.size()) break;
      const std::string parameters = carry_.substr(escape + 2, end - escape - 2);
      const char final = carry_[end];
      const std::string sequence = carry_.substr(escape, end + 1 - escape);
      at = end + 1;
      if (!answer(parameters, final)) shown += sequence;
    }
    carry_.erase(0, at);
    writeAll(STDOUT_FILENO, shown);
  }

  void script(const std::string& line) {
    std::istringstream words(line);
    const Nanos start = monotonicNow();
    for (std::string word; words >> word;) {
      const std::size_t atSign = word.find('@');
      if (atSign == std::string::npos) continue;
      scheduled_.push_back({start + std::stoll(word.substr(atSign + 1)) * MS, word.substr(0, atSign)});
    }
  }

  // Plays what is due; answers how long until the next key, or -1.
  Nanos playDue() {
    const Nanos now = monotonicNow();
    while (!scheduled_.empty() && scheduled_.front().at <= now) {
      writeAll(master_, bytesOf(scheduled_.front().key));
      scheduled_.pop_front();
    }
    return scheduled_.empty() ? -1 : scheduled_.front().at - now;
  }

  void writeLog(const std::string& ending) {
    const std::string temporary = logPath_ + ".new";
    if (FILE* log = std::fopen(temporary.c_str(), "w")) {
      std::fprintf(log, "pushes %d pops %d flags %d\n%s", pushes_, pops_, flags(), ending.c_str());
      std::fclose(log);
      std::rename(temporary.c_str(), logPath_.c_str());
    }
  }

 private:
  int flags() const { return stack_.empty() ? 0 : stack_.back(); }
  bool eventsOn() const { return (flags() & 2) != 0 && (flags() & 8) != 0; }

  bool answer(const std::string& parameters, char final) {
    if (final == 'c' && (parameters.empty() || parameters == "0")) {
      writeAll(master_, "\033[?62;22c");
      return true;
    }
    if (final != 'u') return false;
    if (parameters == "?") {
      if (!daOnly_) writeAll(master_, "\033[?" + std::to_string(flags()) + "u");
    } else if (!parameters.empty() && parameters[0] == '>') {
      stack_.push_back(parameters.size() > 1 ? std::atoi(parameters.c_str() + 1) : 0);
      ++pushes_;
      writeLog("");
    } else if (!parameters.empty() && parameters[0] == '<') {
      const int count = parameters.size() > 1 ? std::atoi(parameters.c_str() + 1) : 1;
      for (int i = 0; i < count && !stack_.empty(); ++i) stack_.pop_back();
      ++pops_;
      writeLog("");
    } else {
      return false;
    }
    return true;
  }

  std::string bytesOf(const std::string& key) const {
    const bool events = eventsOn();
    if (key == "lctrl+") return events ? "\033[57442;5u" : "";
    if (key == "lctrl-") return events ? "\033[57442;1:3u" : "";
    if (key == "rctrl+") return events ? "\033[57448;5u" : "";
    if (key == "rctrl-") return events ? "\033[57448;1:3u" : "";
    if (key == "esc") return events ? "\033[27u\033[27;1:3u" : "\033";
    if (key == "ctrl-c") return events ? "\033[99;5u\033[99;5:3u" : "\003";
    if (key == "f9") return events ? "\033[20~\033[20;1:3~" : "\033[20~";
    return "";
  }

  int master_;
  bool daOnly_;
  std::string logPath_;
  std::string carry_;
  std::vector<int> stack_;
  int pushes_ = 0;
  int pops_ = 0;
  std::deque<Scheduled> scheduled_;
};

termios savedModes{};
bool modesSaved = false;
void restoreModes() {
  if (modesSaved) tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

}  // namespace

int main(int argc, char** argv) {
  bool daOnly = false;
  std::string controlPath, logPath;
  int first = 1;
  for (; first < argc; ++first) {
    const std::string argument = argv[first];
    if (argument == "--da-only") {
      daOnly = true;
    } else if (argument == "--control" && first + 1 < argc) {
      controlPath = argv[++first];
    } else if (argument == "--log" && first + 1 < argc) {
      logPath = argv[++first];
    } else if (argument == "--") {
      ++first;
      break;
    } else {
      break;
    }
  }
  if (first >= argc || controlPath.empty() || logPath.empty()) {
    std::fprintf(stderr, "usage: tonwick_kitty_pty [--da-only] --control FIFO --log FILE -- PROGRAM...\n");
    return 2;
  }
  winsize size{};
  if (ioctl(STDIN_FILENO, TIOCGWINSZ, &size) != 0) size = {25, 80, 0, 0};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 1;
  }
  if (child == 0) {
    execvp(argv[first], argv + first);
    std::perror("exec");
    _exit(127);
  }
  if (tcgetattr(STDIN_FILENO, &savedModes) == 0) {
    modesSaved = true;
    termios raw = savedModes;
    cfmakeraw(&raw);
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    std::atexit(restoreModes);
  }
  // Opened for reading and writing, so that the FIFO never reports an end between scripts.
  const int control = open(controlPath.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  KittyTerminal terminal(master, daOnly, logPath);
  std::string controlLine;
  char buffer[4096];
  for (;;) {
    const Nanos untilKey = terminal.playDue();
    pollfd watched[3] = {{master, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}, {control, POLLIN, 0}};
    const timespec timeout{static_cast<time_t>(untilKey / 1'000'000'000),
                           static_cast<long>(untilKey % 1'000'000'000)};
    if (ppoll(watched, 3, untilKey < 0 ? nullptr : &timeout, nullptr) < 0 && errno != EINTR) break;
    if ((watched[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;  // the program has gone: its side of the pty is closed
      terminal.fromProgram(buffer, static_cast<std::size_t>(count));
    }
    if ((watched[1].revents & POLLIN) != 0) {
      const ssize_t count = read(STDIN_FILENO, buffer, sizeof buffer);
      if (count > 0) writeAll(master, std::string(buffer, static_cast<std::size_t>(count)));
    }
    if ((watched[2].revents & POLLIN) != 0) {
      const ssize_t count = read(control, buffer, sizeof buffer);
      if (count > 0) controlLine.append(buffer, static_cast<std::size_t>(count));
      for (std::size_t end; (end = controlLine.find('\n')) != std::string::npos;) {
        terminal.script(controlLine.substr(0, end));
        controlLine.erase(0, end + 1);
      }
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFSIGNALED(status)) {
    terminal.writeLog("signal " + std::to_string(WTERMSIG(status)) + "\n");
    return 128 + WTERMSIG(status);
  }
  terminal.writeLog("exit " + std::to_string(WEXITSTATUS(status)) + "\n");
  return WEXITSTATUS(status);
}
