// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal_signals.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

#include "platform/host/terminal/stderr_capture.h"
#include "platform/host/time/host_clock.h"

namespace tonwick {
namespace {

// Signal handlers reach their state only through statics; these are the process's one
// terminal, which is why only one TerminalSignals may exist.
std::atomic<bool> active{false};
std::atomic<HostClock*> wakeClock{nullptr};
std::atomic<int> terminationRequest{0};
std::atomic<bool> interruptNoted{false};
std::atomic<bool> resizeNoted{false};
static_assert(std::atomic<HostClock*>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "signal handlers need lock-free atomics");

int terminalInput = -1;
bool haveSavedModes = false;
termios savedModes{};
constexpr std::size_t RESTORE_SEQUENCE_CAPACITY = 256;
char restoreSequence[RESTORE_SEQUENCE_CAPACITY];
std::atomic<std::size_t> restoreSequenceLength{0};

constexpr int NOTED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGWINCH};
// The other signals whose default action ends the program: they end it as SIGTERM does.
// One that was ignored when the program started stays ignored, as its starter wanted.
constexpr int ENDING_SIGNALS[] = {SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
struct sigaction
    previousActions[std::size(NOTED_SIGNALS) + std::size(ENDING_SIGNALS) + std::size(CRASH_SIGNALS)];

void wakeTheClock() {
  const int savedErrno = errno;
  if (HostClock* clock = wakeClock.load()) clock->wake();
  errno = savedErrno;
}

void noteSignal(int signalNumber) {
  switch (signalNumber) {
    case SIGINT:
      interruptNoted.store(true);
      break;
    case SIGWINCH:
      resizeNoted.store(true);
      break;
    default: {
      int none = 0;
      terminationRequest.compare_exchange_strong(none, signalNumber);
    }
  }
  wakeTheClock();
}

void restoreTerminalAndDie(int signalNumber) {
  if (haveSavedModes) tcsetattr(terminalInput, TCSANOW, &savedModes);
  const std::size_t length = restoreSequenceLength.load();
  [[maybe_unused]] const auto written = write(STDOUT_FILENO, restoreSequence, length);
  StderrCapture::showCaughtTextOnCrash();
  // SA_RESETHAND has put the default action back: the re-raised signal ends the process
  // as it would have without us (core dump included) once this handler returns.
  raise(signalNumber);
}

void install(int signalNumber, void (*handler)(int), int flags, struct sigaction& previous) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signalNumber, &action, &previous);
}

}  // namespace

TerminalSignals::TerminalSignals(HostClock& clock, int terminalDescriptor) {
  if (active.exchange(true)) throw std::logic_error("only one terminal can be open at a time");
  terminalInput = terminalDescriptor;
  haveSavedModes = tcgetattr(terminalDescriptor, &savedModes) == 0;
  terminationRequest.store(0);
  interruptNoted.store(false);
  resizeNoted.store(false);
  restoreSequenceLength.store(0);
  wakeClock.store(&clock);

  std::size_t slot = 0;
  // SA_RESTART keeps curses' reads and writes going; poll() in the clock is never
  // restarted, so a signal still ends a wait.
  for (const int signalNumber : NOTED_SIGNALS)
    install(signalNumber, noteSignal, SA_RESTART, previousActions[slot++]);
  for (const int signalNumber : ENDING_SIGNALS) {
    struct sigaction& previous = previousActions[slot++];
    sigaction(signalNumber, nullptr, &previous);
    if (previous.sa_handler != SIG_IGN) install(signalNumber, noteSignal, SA_RESTART, previous);
  }
  for (const int signalNumber : CRASH_SIGNALS) {
    install(signalNumber, restoreTerminalAndDie, SA_RESETHAND, previousActions[slot++]);
  }
}

TerminalSignals::~TerminalSignals() {
  std::size_t slot = 0;
  for (const int signalNumber : NOTED_SIGNALS) sigaction(signalNumber, &previousActions[slot++], nullptr);
  for (const int signalNumber : ENDING_SIGNALS) sigaction(signalNumber, &previousActions[slot++], nullptr);
  for (const int signalNumber : CRASH_SIGNALS) sigaction(signalNumber, &previousActions[slot++], nullptr);
  wakeClock.store(nullptr);
  active.store(false);
}

void TerminalSignals::setRestoreSequence(std::string_view sequence) {
  restoreSequenceLength.store(0);
  const std::size_t length = std::min(sequence.size(), RESTORE_SEQUENCE_CAPACITY);
  std::copy_n(sequence.data(), length, restoreSequence);
  restoreSequenceLength.store(length);
}

int TerminalSignals::terminationSignal() const { return terminationRequest.load(); }

bool TerminalSignals::takeInterrupt() { return interruptNoted.exchange(false); }

bool TerminalSignals::takeResize() { return resizeNoted.exchange(false); }

}  // namespace tonwick
