// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string>

namespace tonwick {

// Where in the source a fault arose. Filled in at the call site by default arguments, the
// way std::source_location does, on every compiler the project builds with.
struct SourcePlace {
  const char* fileName = "";
  unsigned line = 0;

  static constexpr SourcePlace current(const char* fileName = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return {fileName, line};
  }
};

// The program's own failures. Thrown where the fault arises and caught by the program's
// top level, which prints the fatal report, waits for the closing key and ends the program,
// so that every device is released on the way out.
class FatalError : public std::runtime_error {
 public:
  FatalError(std::string message, SourcePlace where);

  const std::string& message() const { return message_; }
  // The source line and the subsystem folder ("platform", "setup", ...) where it arose.
  unsigned line() const { return line_; }
  const std::string& module() const { return module_; }

 private:
  std::string message_;
  unsigned line_;
  std::string module_;
};

[[noreturn]] void raiseFatal(const std::string& message, SourcePlace where = SourcePlace::current());

// Ctrl-Break (Ctrl-C): ends the program with "*Break*" and the closing prompt.
class BreakRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "*Break*"; }
};

// A signal (SIGTERM, SIGHUP) asked the program to end at once, without the closing prompt.
class TerminationRequested : public std::exception {
 public:
  explicit TerminationRequested(int signalNumber) : signalNumber_(signalNumber) {}
  int signalNumber() const { return signalNumber_; }
  const char* what() const noexcept override { return "terminated by signal"; }

 private:
  int signalNumber_;
};

}  // namespace tonwick
