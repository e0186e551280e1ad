// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a hand key on the modem-lines file of the serial driver stand-in, in real time.
//
//   tonwick_key_driver FILE create [--refuse-icount] [--refuse-miwait]
//   tonwick_key_driver FILE presses --hold-ms MS --gap-ms MS PRESS...
//   tonwick_key_driver FILE down | up
//   tonwick_key_driver FILE contacts EDGE...
//   tonwick_key_driver FILE dtr-pulse
//   tonwick_key_driver FILE unplug | replug | opens
//
// Each PRESS is LEAD:BOUNCE in milliseconds: the driver shows the new CTS state at once and
// counts the transition LEAD ms later (0: a UART, which does both together; 2 or 16: a USB
// adapter whose counter moves with its next status packet); BOUNCE ms of contact bounce
// after the press (the contacts open and close again, five edges in all). The key is held
// for --hold-ms from its first edge, then the next press follows --gap-ms after the
// release. contacts plays a paddle: each EDGE is LINE+@MS or LINE-@MS (LINE cts or dsr),
// the contact closing or opening MS ms after the start, shown and counted together as a
// UART does. dtr-pulse prints how long DTR stood raised after the last open, in
// microseconds, and fails when it is still up. unplug pulls the adapter out (the port's
// requests fail, a wait for a change ends) and replug puts it back; opens prints how often
// the program has opened the port. With TONWICK_KEY_TIMES naming a file,
// presses and contacts append a line to it for each change as it is counted (what wakes a
// change wait): the line (cts or dsr), 1 or 0 for closed or open, and CLOCK_MONOTONIC in ns.

#include <fcntl.h>
#include <linux/futex.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

extern "C" {
#include "modem_lines_file.h"
}
#include "driver_support.h"

namespace {

using Nanos = long long;
constexpr Nanos MS = 1'000'000;

std::atomic<std::uint32_t>& field(std::uint32_t& value) {
  return *reinterpret_cast<std::atomic<std::uint32_t>*>(&value);
}

modem_lines_file* mapLines(const char* path, bool create) {
  return static_cast<modem_lines_file*>(mapSharedFile(path, create, MODEM_LINES_FILE_SIZE));
}

// One thing the driver does at a moment: show an input line in a state, or count one of
// its transitions.
struct Step {
  Nanos time;
  enum Kind { Show, Count } kind;
  bool on;
  modem_input_line line = MODEM_LINE_CTS;
};

std::uint32_t modemBit(modem_input_line line) { return line == MODEM_LINE_DSR ? TIOCM_DSR : TIOCM_CTS; }

void perform(modem_lines_file& lines, const Step& step) {
  if (step.kind == Step::Show) {
    if (step.on) {
      field(lines.modem_bits).fetch_or(modemBit(step.line));
    } else {
      field(lines.modem_bits).fetch_and(~modemBit(step.line));
    }
    return;
  }
  field(lines.transitions[step.line]).fetch_add(1);
  field(lines.events).fetch_add(1);
  syscall(SYS_futex, &lines.events, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
}

// A change of a line: shown at once, counted `leadMs` later; together when the lead is 0.
void addEdge(std::vector<Step>& steps, Nanos time, bool on, Nanos lead,
             modem_input_line line = MODEM_LINE_CTS) {
  steps.push_back({time, Step::Show, on, line});
  steps.push_back({time + lead, Step::Count, on, line});
}

void playInOrder(modem_lines_file& lines, std::vector<Step>& steps) {
  // In time order; at one moment the state is shown before it is counted.
  std::stable_sort(steps.begin(), steps.end(), [](const Step& a, const Step& b) { return a.time < b.time; });
  const char* timesPath = std::getenv("TONWICK_KEY_TIMES");
  std::vector<std::pair<const Step*, Nanos>> counted;
  for (const Step& step : steps) {
    sleepUntil(step.time);
    perform(lines, step);
    if (step.kind == Step::Count) counted.emplace_back(&step, monotonicNow());
  }
  if (timesPath == nullptr) return;
  if (std::FILE* times = std::fopen(timesPath, "a")) {
    for (const auto& [step, at] : counted)
      std::fprintf(times, "%s %d %lld\n", step->line == MODEM_LINE_DSR ? "dsr" : "cts", step->on ? 1 : 0, at);
    std::fclose(times);
  }
}

int playContacts(modem_lines_file& lines, const std::vector<std::string>& edges) {
  std::vector<Step> steps;
  const Nanos start = monotonicNow() + 50 * MS;
  for (const std::string& edge : edges) {
    char name[4] = {};
    char change = 0;
    double atMs = 0;
    if (std::sscanf(edge.c_str(), "%3[a-z]%c@%lf", name, &change, &atMs) != 3 ||
        (std::strcmp(name, "cts") != 0 && std::strcmp(name, "dsr") != 0) ||
        (change != '+' && change != '-')) {
      std::fprintf(stderr, "an edge is cts+@MS, cts-@MS, dsr+@MS or dsr-@MS, not %s\n", edge.c_str());
      return 2;
    }
    const modem_input_line line = std::strcmp(name, "dsr") == 0 ? MODEM_LINE_DSR : MODEM_LINE_CTS;
    addEdge(steps, start + static_cast<Nanos>(atMs * MS), change == '+', 0, line);
  }
  playInOrder(lines, steps);
  return 0;
}

int playPresses(modem_lines_file& lines, Nanos hold, Nanos gap, const std::vector<std::string>& presses) {
  std::vector<Step> steps;
  Nanos start = monotonicNow() + 50 * MS;
  for (const std::string& press : presses) {
    double leadMs = 0, bounceMs = 0;
    if (std::sscanf(press.c_str(), "%lf:%lf", &leadMs, &bounceMs) != 2) {
      std::fprintf(stderr, "a press is LEAD:BOUNCE, not %s\n", press.c_str());
      return 2;
    }
    const Nanos lead = static_cast<Nanos>(leadMs * MS);
    const Nanos bounce = static_cast<Nanos>(bounceMs * MS);
    addEdge(steps, start, true, lead);
    if (bounce > 0) {
      for (int edge = 1; edge <= 4; ++edge) addEdge(steps, start + bounce * edge / 4, edge % 2 == 0, lead);
    }
    addEdge(steps, start + hold, false, lead);
    start += hold + gap;
  }
  playInOrder(lines, steps);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(
        stderr,
        "usage: tonwick_key_driver FILE create|presses|contacts|down|up|dtr-pulse|unplug|replug|opens ...\n");
    return 2;
  }
  const std::string command = argv[2];
  modem_lines_file* lines = mapLines(argv[1], command == "create");
  if (lines == nullptr) return 1;

  if (command == "create") {
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--refuse-icount") == 0) lines->refused |= MODEM_LINES_REFUSE_ICOUNT;
      if (std::strcmp(argv[i], "--refuse-miwait") == 0) lines->refused |= MODEM_LINES_REFUSE_MIWAIT;
    }
    lines->version = MODEM_LINES_VERSION;
    field(lines->magic).store(MODEM_LINES_MAGIC);
    return 0;
  }
  if (command == "presses") {
    Nanos hold = 300 * MS, gap = 700 * MS;
    std::vector<std::string> presses;
    for (int i = 3; i < argc; ++i) {
      if (std::strcmp(argv[i], "--hold-ms") == 0 && i + 1 < argc) {
        hold = static_cast<Nanos>(std::stod(argv[++i]) * MS);
      } else if (std::strcmp(argv[i], "--gap-ms") == 0 && i + 1 < argc) {
        gap = static_cast<Nanos>(std::stod(argv[++i]) * MS);
      } else {
        presses.emplace_back(argv[i]);
      }
    }
    return playPresses(*lines, hold, gap, presses);
  }
  if (command == "contacts") return playContacts(*lines, std::vector<std::string>(argv + 3, argv + argc));
  if (command == "down" || command == "up") {
    std::vector<Step> steps;
    addEdge(steps, monotonicNow(), command == "down", 0);
    for (const Step& step : steps) perform(*lines, step);
    return 0;
  }
  if (command == "unplug" || command == "replug") {
    if (command == "unplug") {
      field(lines->refused).fetch_or(MODEM_LINES_UNPLUGGED);
    } else {
      field(lines->refused).fetch_and(~MODEM_LINES_UNPLUGGED);
    }
    field(lines->events).fetch_add(1);
    syscall(SYS_futex, &lines->events, FUTEX_WAKE, INT_MAX, nullptr, nullptr, 0);
    return 0;
  }
  if (command == "opens") {
    std::printf("%u\n", field(lines->opens).load());
    return 0;
  }
  if (command == "dtr-pulse") {
    if (lines->dtr_raised_ns == 0 || lines->dtr_lowered_ns == 0) {
      std::printf("DTR %s\n", lines->dtr_raised_ns == 0 ? "never raised" : "still up");
      return 1;
    }
    std::printf("%.1f\n", static_cast<double>(lines->dtr_lowered_ns - lines->dtr_raised_ns) / 1000);
    return 0;
  }
  std::fprintf(stderr, "unknown command %s\n", command.c_str());
  return 2;
}
