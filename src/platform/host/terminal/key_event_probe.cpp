// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/key_event_probe.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <ctime>
#include <vector>

namespace tonwick {
namespace {

// Budget for one whole call of ask, not for each read; a probe that asks twice can wait twice this
// long.
constexpr int ANSWER_WAIT_MS = 1000;

long long nowMs() {
  timespec now{};
  // A monotonic clock, so that setting the system time can neither stretch nor cut short the wait.
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

// The question, then the device attributes request; reads until that has been answered.
TerminalInput ask(int input, int output, const std::string& question) {
  const std::string asked = question + DEVICE_ATTRIBUTES_REQUEST;
  // A short write counts as failure too; the empty result then reads as a terminal without the
  // protocol.
  if (write(output, asked.data(), asked.size()) != static_cast<ssize_t>(asked.size())) return {};
  std::vector<CursesInput> answer;
  TerminalInput read;
  const long long deadline = nowMs() + ANSWER_WAIT_MS;
  while (!read.deviceAttributes) {
    const long long left = deadline - nowMs();
    pollfd watched{input, POLLIN, 0};
    // On timeout or error the loop ends with what has been read so far, so flags that came without
    // the attributes answer still count.
    if (left <= 0 || poll(&watched, 1, static_cast<int>(left)) <= 0) break;
    char bytes[256];
    const ssize_t count = ::read(input, bytes, sizeof bytes);
    if (count <= 0) break;
    for (ssize_t i = 0; i < count; ++i)
      answer.push_back(CursesInput::text(static_cast<unsigned char>(bytes[i])));
    // Parsed again from the first byte each round, since one answer may be split over two reads.
    read = readTerminalInput(answer, false);
  }
  return read;
}

}  // namespace

std::optional<KeyEventSupport> probeTerminalKeyEvents(int input, int output) {
  termios saved{};
  if (isatty(input) == 0 || isatty(output) == 0 || tcgetattr(input, &saved) != 0) return std::nullopt;
  termios raw = saved;
  // In line mode the answers, which end in no newline, would be held back and echoed.
  cfmakeraw(&raw);
  tcsetattr(input, TCSANOW, &raw);
  KeyEventSupport support = KeyEventSupport::NoProtocol;
  if (ask(input, output, KITTY_QUERY).keyboardFlags) {
    const TerminalInput pushed = ask(input, output, std::string(KITTY_PUSH) + KITTY_QUERY);
    // Popped before the answer is judged, so the pushed flags go whatever it says.
    const std::string pop = KITTY_POP;
    [[maybe_unused]] const auto popped = write(output, pop.data(), pop.size());
    // Flags 10 in force give 10 & 2 = 2, Reported; flags 8 or no second answer give NoReleases.
    support = pushed.keyboardFlags && (*pushed.keyboardFlags & KITTY_REPORT_EVENT_TYPES) != 0
                  ? KeyEventSupport::Reported
                  : KeyEventSupport::NoReleases;
  }
  tcsetattr(input, TCSADRAIN, &saved);
  return support;
}

std::string keyEventSupportLine(std::optional<KeyEventSupport> support) {
  if (!support) return "none: standard input and output are not a terminal";
  switch (*support) {
    case KeyEventSupport::Reported:
      return "this terminal reports key releases (kitty keyboard protocol): --key-input terminal";
    case KeyEventSupport::NoReleases:
      return "this terminal does not report key releases (the kitty keyboard protocol without event types)";
    default:
      return "this terminal does not report key releases (no kitty keyboard protocol)";
  }
}

}  // namespace tonwick
