// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-key loop on the real key sources beside the serial line, with the host clock's
// real waiting and a tone output on the wall clock that notes each request:
//   1. the time from a key event to the tone request it causes (the tone queued at a
//      press, the cut at a release), for Left Ctrl through the input device reader (the
//      kernel's struct input_event records written into a pipe, stamped as they are
//      written) and through the terminal (kitty protocol sequences written into a pty on
//      which the program's terminal runs, in a child process); events 150-250 ms apart, so
//      the loop waits long between them;
//   2. the CPU of the idle loop with each source and, as the baseline in the same run, with
//      a serial line that wakes the clock at a change (its TIOCMIWAIT helper's model, as in
//      key_line_bench), interleaved and repeated;
//   3. the CPU of the loop while PARIS is keyed at 20 wpm through the input device reader,
//      for as long as each idle run, beside them.
//
//   key_sources_bench [--changes N] [--idle-seconds S] [--repeats R]

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "hand_key_bench_parts.h"
#include "keying/key_oscillator.h"
#include "platform/host/key_line/input_device_key_line.h"
#include "platform/host/key_line/terminal_key_line.h"
#include "platform/host/terminal/terminal.h"
#include "platform/host/time/host_clock.h"
#include "platform/sim/sim_key_input.h"
#include "records/program_state.h"

// Last: it takes KEY_ESC and its like for macros of its own.
#include <linux/input.h>

namespace {

using namespace tonwick;

constexpr Nanos MS = 1'000'000;

Nanos monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<Nanos>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

struct Latency {
  double medianMs = 0, maxMs = 0;
  std::size_t events = 0;
};

Latency latencyOf(const std::vector<Nanos>& events, const std::vector<Nanos>& requests) {
  // The Esc adds one cut at the end when a tone sounds; every event before has its request.
  const std::size_t paired = std::min(events.size(), requests.size());
  std::vector<double> ms;
  for (std::size_t i = 0; i < paired; ++i) ms.push_back((requests[i] - events[i]) / 1e6);
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  return {ms[ms.size() / 2], ms.back(), paired};
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// The device's requests for a pipe standing in for the event device: the stamps are the
// monotonic clock's, as EVIOCSCLOCKID makes them.
class PipeDeviceCalls final : public InputDeviceCalls {
 public:
  int useMonotonicClock(int) override { return 0; }
  int grab(int, bool) override { return 0; }
  int keysDown(int, KeyBitmap& bits) override {
    bits = {};
    return 0;
  }
  int keysPresent(int, KeyBitmap& bits) override {
    bits = {};
    bits[LEFT_CTRL_KEY / 8] = 1 << LEFT_CTRL_KEY % 8;
    return 0;
  }
};

// A serial port whose key stays still, whose helper thread would wake the clock at a
// change (key_line_bench's model of TIOCMIWAIT): the baseline.
class StillSerialLine final : public KeyLines {
 public:
  explicit StillSerialLine(Clock&) {}
  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int) override {
    return std::make_unique<Port>();
  }

 private:
  class Port final : public KeyLineDevice {
   public:
    void raiseRts() override {}
    std::optional<Nanos> watchedSince() const override { return WATCHED_ALWAYS; }
    KeyLineStatus readStatus() override { return {}; }
  };
};

// A pipe that delivers input events to the reader, as an event device does.
class EventPipe final : public KeyLines {
 public:
  explicit EventPipe(Clock& clock) : clock_(clock) {
    if (pipe(ends_) != 0) throw std::runtime_error("pipe");
  }
  ~EventPipe() override { close(ends_[1]); }
  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int) override {
    return std::make_unique<InputDeviceKeyLine>(ends_[0], true, calls_, clock_);
  }
  // Writes Left Ctrl's press or release, stamped now; answers the stamp.
  Nanos key(bool down) {
    const Nanos now = monotonicNow();
    input_event events[2]{};
    for (input_event& event : events) {
      event.input_event_sec = static_cast<decltype(event.input_event_sec)>(now / 1'000'000'000);
      event.input_event_usec = static_cast<decltype(event.input_event_usec)>(now % 1'000'000'000 / 1000);
    }
    events[0].type = EV_KEY;
    events[0].code = KEY_LEFTCTRL;
    events[0].value = down ? 1 : 0;
    events[1].type = EV_SYN;
    events[1].code = SYN_REPORT;
    [[maybe_unused]] const auto written = write(ends_[1], events, sizeof events);
    return now;
  }

 private:
  Clock& clock_;
  PipeDeviceCalls calls_;
  int ends_[2] = {-1, -1};
};

std::vector<int> gapsMs(int changes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> gap(150, 250);
  std::vector<int> gaps;
  for (int i = 0; i < changes; ++i) gaps.push_back(gap(random));
  return gaps;
}

Latency inputDeviceLatency(int changes) {
  bench::HandKeyRig bench;
  EventPipe device(bench.clock);
  std::vector<Nanos> events;
  bench.run(device, [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    bool down = false;
    for (const int gap : gapsMs(changes)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(gap));
      down = !down;
      events.push_back(device.key(down));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  return latencyOf(events, bench.audio.requestTimes);
}

template <typename Lines>
double idleCpuPercent(double seconds) {
  bench::HandKeyRig bench;
  Lines lines(bench.clock);
  const double cpuBefore = bench::processCpuSeconds();
  const Nanos wallBefore = monotonicNow();
  bench.run(lines, [&] { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); });
  return 100 * (bench::processCpuSeconds() - cpuBefore) / ((monotonicNow() - wallBefore) / 1e9);
}

// PARIS keyed at 20 wpm (60 ms units) through the input device for about the given time.
double keyedCpuPercent(double seconds) {
  bench::HandKeyRig bench;
  EventPipe device(bench.clock);
  std::vector<int> edgesMs;  // key-down and key-up times from the start, in turn
  for (int word = 0; word * 3000 < seconds * 1000; ++word) {
    int at = word * 3000;
    for (const char* code : {".--.", ".-", ".-.", "..", "..."}) {
      for (const char* element = code; *element != 0; ++element) {
        const int length = *element == '-' ? 180 : 60;
        edgesMs.push_back(at);
        edgesMs.push_back(at + length);
        at += length + 60;
      }
      at += 120;
    }
  }
  const double cpuBefore = bench::processCpuSeconds();
  const Nanos wallBefore = monotonicNow();
  bench.run(device, [&] {
    bool down = false;
    for (const int at : edgesMs) {
      std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
          std::chrono::nanoseconds(wallBefore + static_cast<Nanos>(at) * MS)));
      down = !down;
      device.key(down);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  });
  return 100 * (bench::processCpuSeconds() - cpuBefore) / ((monotonicNow() - wallBefore) / 1e9);
}

// The terminal source: the child runs the loop on a terminal that is the pty, the parent
// plays a kitty-protocol terminal on the pty's other side. Results go through files.
void writeTimes(const std::string& path, const std::vector<Nanos>& times) {
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    for (const Nanos t : times) std::fprintf(file, "%lld\n", static_cast<long long>(t));
    std::fclose(file);
  }
}

std::vector<Nanos> readTimes(const std::string& path) {
  std::vector<Nanos> times;
  if (std::FILE* file = std::fopen(path.c_str(), "r")) {
    long long t = 0;
    while (std::fscanf(file, "%lld", &t) == 1) times.push_back(t);
    std::fclose(file);
  }
  return times;
}

[[noreturn]] void terminalChild(const std::string& folder, int idleRuns) {
  setenv("TERM", "xterm-256color", 1);
  HostClock clock(STDIN_FILENO);
  bench::TimingAudioOutput audio(clock);
  bench::NoFiles files;
  std::vector<Nanos> cpu;
  {
    Terminal terminal(clock);
    TerminalKeyLines lines(terminal, true);
    Platform platform{Devices{&terminal, &terminal, &clock, &audio, &files, &lines}};
    ProgramState state{platform};
    keyOscillatorLoop(state);
    writeTimes(folder + "/requests", audio.requestTimes);
    for (int run = 0; run < idleRuns; ++run) {
      const double before = bench::processCpuSeconds();
      const Nanos wallBefore = monotonicNow();
      keyOscillatorLoop(state);
      const double percent =
          100 * (bench::processCpuSeconds() - before) / ((monotonicNow() - wallBefore) / 1e9);
      cpu.push_back(static_cast<Nanos>(percent * 1e6));  // in millionths of a percent
    }
  }
  writeTimes(folder + "/idle", cpu);
  _exit(0);
}

struct TerminalFigures {
  Latency latency;
  std::vector<double> idlePercent;
};

TerminalFigures terminalSource(int changes, double idleSeconds, int idleRuns) {
  char folder[] = "/tmp/tonwick-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr) throw std::runtime_error("mkdtemp");
  winsize size{25, 80, 0, 0};
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) throw std::runtime_error("forkpty");
  if (child == 0) terminalChild(folder, idleRuns);

  // The kitty terminal: answers, counts pushes, sends the events of each loop.
  std::vector<int> stack;
  int pushes = 0;
  std::string output;
  std::vector<Nanos> events;
  const std::vector<int> gaps = gapsMs(changes);
  std::size_t next = 0;
  bool down = false;
  Nanos nextAt = 0;
  Nanos escAt = 0;
  const auto send = [&](const std::string& bytes) {
    [[maybe_unused]] const auto written = write(master, bytes.data(), bytes.size());
  };
  for (;;) {
    const Nanos now = monotonicNow();
    const Nanos due = nextAt != 0 ? nextAt : escAt;
    const int timeoutMs = due == 0 ? 100 : static_cast<int>(std::max<Nanos>(0, due - now) / MS);
    pollfd watched{master, POLLIN, 0};
    if (poll(&watched, 1, timeoutMs) > 0) {
      char buffer[4096];
      const ssize_t count = read(master, buffer, sizeof buffer);
      if (count <= 0) break;
      output.append(buffer, static_cast<std::size_t>(count));
      for (std::size_t at; (at = output.find("\033[")) != std::string::npos;) {
        std::size_t end = at + 2;
        while (end < output.size() && output[end] >= 0x20 && output[end] <= 0x3F) ++end;
        if (end >= output.size()) break;
        const std::string parameters = output.substr(at + 2, end - at - 2);
        const char final = output[end];
        output.erase(0, end + 1);
        if (final == 'c' && parameters.empty()) send("\033[?62;22c");
        if (final != 'u') continue;
        if (parameters == "?") send("\033[?" + std::to_string(stack.empty() ? 0 : stack.back()) + "u");
        if (!parameters.empty() && parameters[0] == '<') {
          if (!stack.empty()) stack.pop_back();
        }
        if (!parameters.empty() && parameters[0] == '>') {
          stack.push_back(std::atoi(parameters.c_str() + 1));
          // The first push is the question whether releases come; then one a loop.
          if (++pushes == 2) {
            nextAt = monotonicNow() + 100 * MS + gaps[0] * MS;
          } else if (pushes > 2) {
            escAt = monotonicNow() + static_cast<Nanos>(idleSeconds * 1e9);
          }
        }
      }
      if (output.size() > 64 && output.find('\033') == std::string::npos) output.clear();
    }
    const Nanos after = monotonicNow();
    if (nextAt != 0 && after >= nextAt) {
      down = !down;
      events.push_back(monotonicNow());
      send(down ? "\033[57442;5u" : "\033[57442;1:3u");
      ++next;
      nextAt = next < gaps.size() ? after + gaps[next] * MS : 0;
      if (nextAt == 0) escAt = after + 20 * MS;
    } else if (nextAt == 0 && escAt != 0 && after >= escAt) {
      send("\033[27u\033[27;1:3u");
      escAt = 0;
    }
  }
  close(master);
  waitpid(child, nullptr, 0);
  TerminalFigures figures;
  figures.latency = latencyOf(events, readTimes(std::string(folder) + "/requests"));
  for (const Nanos millionths : readTimes(std::string(folder) + "/idle"))
    figures.idlePercent.push_back(millionths / 1e6);
  std::remove((std::string(folder) + "/requests").c_str());
  std::remove((std::string(folder) + "/idle").c_str());
  rmdir(folder);
  return figures;
}

}  // namespace

int main(int argc, char** argv) {
  int changes = 60;
  double idleSeconds = 10;
  int repeats = 3;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--changes") == 0 && i + 1 < argc) {
      changes = std::max(2, std::stoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--idle-seconds") == 0 && i + 1 < argc) {
      idleSeconds = std::stod(argv[++i]);
    } else if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      repeats = std::max(1, std::stoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: key_sources_bench [--changes N] [--idle-seconds S] [--repeats R]\n");
      return 2;
    }
  }
  const Latency device = inputDeviceLatency(changes);
  std::printf("event -> tone request, input device: median %.3f ms, max %.3f ms (%zu events)\n",
              device.medianMs, device.maxMs, device.events);
  const TerminalFigures terminal = terminalSource(changes, idleSeconds, repeats);
  std::printf("event -> tone request, terminal: median %.3f ms, max %.3f ms (%zu events)\n",
              terminal.latency.medianMs, terminal.latency.maxMs, terminal.latency.events);

  std::vector<double> serial, inputDevice, keyed;
  for (int run = 0; run < repeats; ++run) {
    serial.push_back(idleCpuPercent<StillSerialLine>(idleSeconds));
    inputDevice.push_back(idleCpuPercent<EventPipe>(idleSeconds));
    keyed.push_back(keyedCpuPercent(idleSeconds));
    std::printf(
        "idle loop, run %d: serial line %.4f %% of one core, input device %.4f %%, terminal %.4f %%; "
        "PARIS keyed at 20 wpm on the input device %.4f %%\n",
        run + 1, serial.back(), inputDevice.back(),
        run < static_cast<int>(terminal.idlePercent.size())
            ? terminal.idlePercent[static_cast<std::size_t>(run)]
            : -1.0,
        keyed.back());
  }
  std::printf(
      "idle loop, median of %d: serial line %.4f %%, input device %.4f %% (%.2fx), terminal %.4f %% "
      "(%.2fx)\n",
      repeats, median(serial), median(inputDevice), median(inputDevice) / median(serial),
      median(terminal.idlePercent), median(terminal.idlePercent) / median(serial));
  std::printf("PARIS keyed at 20 wpm on the input device, median of %d: %.4f %% of one core\n", repeats,
              median(keyed));
  return 0;
}
