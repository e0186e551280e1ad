// SPDX-License-Identifier: GPL-3.0-or-later
// A terminal that honours the window resize request, as xterm does: runs a program on a
// pseudo-terminal of COLUMNS x ROWS and, when the program writes ESC [ 8 ; r ; c t, takes
// that size (the kernel tells the program with SIGWINCH). Everything the program writes
// goes to standard output; after SECONDS, or once the program has written TEXT, the
// program is ended (SIGTERM) and this ends with 0 when TEXT came, else 1.
// Usage: growing_pty COLUMNS ROWS SECONDS TEXT PROGRAM [ARGUMENTS...]

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>

int main(int argc, char** argv) {
  if (argc < 6) {
    std::fprintf(stderr, "usage: growing_pty COLUMNS ROWS SECONDS TEXT PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  winsize size{};
  size.ws_col = static_cast<unsigned short>(std::atoi(argv[1]));
  size.ws_row = static_cast<unsigned short>(std::atoi(argv[2]));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[3]));
  const std::string wanted = argv[4];
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, &size);
  if (child < 0) {
    std::perror("forkpty");
    return 2;
  }
  if (child == 0) {
    execvp(argv[5], argv + 5);
    std::perror("exec");
    _exit(127);
  }
  const std::regex resizeRequest("\x1b\\[8;([0-9]+);([0-9]+)t");
  std::string output;
  bool found = false;
  while (!found && std::chrono::steady_clock::now() < deadline) {
    pollfd ready{terminal, POLLIN, 0};
    if (poll(&ready, 1, 50) <= 0) continue;
    char buffer[4096];
    const ssize_t count = read(terminal, buffer, sizeof buffer);
    if (count <= 0) break;
    output.append(buffer, static_cast<std::size_t>(count));
    std::fwrite(buffer, 1, static_cast<std::size_t>(count), stdout);
    std::smatch request;
    if (std::regex_search(output, request, resizeRequest)) {
      size.ws_row = static_cast<unsigned short>(std::stoi(request[1]));
      size.ws_col = static_cast<unsigned short>(std::stoi(request[2]));
      ioctl(terminal, TIOCSWINSZ, &size);
      std::printf("\n[growing_pty: resized to %d x %d]\n", size.ws_col, size.ws_row);
      output = request.suffix();
    }
    found = output.find(wanted) != std::string::npos;
  }
  std::fflush(stdout);
  kill(child, SIGTERM);
  waitpid(child, nullptr, 0);
  close(terminal);
  return found ? 0 : 1;
}
