// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a USB key adapter to the input device stand-in, in real time.
//
//   tonwick_input_driver STATE create [--refuse ERRNO]
//   tonwick_input_driver STATE show
//   tonwick_input_driver STATE FIFO keys EDGE...
//   tonwick_input_driver STATE FIFO unplug
//
// create makes the stand-in's state file (layout in input_device_file.h); with --refuse
// the device's open fails with that errno. show prints what the program did to the device:
// "grabbed G grabs N ungrabs M clock C opens O". keys writes the kernel's events into the
// FIFO: each EDGE is KEY+@MS or KEY-@MS (KEY lctrl or rctrl), the key pressed or released
// MS ms after the start and stamped so, optionally ~LATE: handed over LATE ms after its
// stamp, as a program busy for a moment reads it. dropped@MS is a buffer overflow: the
// keys are all up by then, and the events that said so are lost in a SYN_DROPPED. unplug
// makes the device's reads fail with ENODEV and wakes the reader.

#include <fcntl.h>
#include <linux/input.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

extern "C" {
#include "input_device_file.h"
}
#include "driver_support.h"

namespace {

using Nanos = long long;
constexpr Nanos MS = 1'000'000;

template <class T>
std::atomic<T>& atomically(T& value) {
  return *reinterpret_cast<std::atomic<T>*>(&value);
}

input_device_file* mapState(const char* path, bool create) {
  void* mapped = mapSharedFile(path, create, INPUT_DEVICE_FILE_SIZE);
  if (mapped == nullptr) std::exit(1);
  return static_cast<input_device_file*>(mapped);
}

struct Event {
  Nanos handedOverAt;
  Nanos stamp;
  int code;  // a key, or -1 for a buffer overflow
  bool down;
};

void writeEvent(int fifo, Nanos stamp, int type, int code, int value) {
  input_event event{};
  event.input_event_sec = static_cast<decltype(event.input_event_sec)>(stamp / 1'000'000'000);
  event.input_event_usec = static_cast<decltype(event.input_event_usec)>(stamp % 1'000'000'000 / 1000);
  event.type = static_cast<std::uint16_t>(type);
  event.code = static_cast<std::uint16_t>(code);
  event.value = value;
  if (write(fifo, &event, sizeof event) != static_cast<ssize_t>(sizeof event)) std::perror("write");
}

void setKey(input_device_file* state, int code, bool down) {
  auto& byte = atomically(state->keys[code / 8]);
  const auto bit = static_cast<std::uint8_t>(1u << code % 8);
  down ? byte.fetch_or(bit) : byte.fetch_and(static_cast<std::uint8_t>(~bit));
}

int playKeys(input_device_file* state, int fifo, int count, char** edges) {
  const Nanos start = monotonicNow() + 50 * MS;
  std::vector<Event> events;
  for (int i = 0; i < count; ++i) {
    const std::string edge = edges[i];
    const std::size_t at = edge.find('@');
    const std::size_t tilde = edge.find('~');
    if (at == std::string::npos) return 2;
    const Nanos stamp = start + std::stoll(edge.substr(at + 1)) * MS;
    const Nanos late = tilde == std::string::npos ? 0 : std::stoll(edge.substr(tilde + 1)) * MS;
    const std::string key = edge.substr(0, at);
    if (key == "dropped") {
      events.push_back({stamp + late, stamp, -1, false});
    } else if (key == "lctrl+" || key == "lctrl-" || key == "rctrl+" || key == "rctrl-") {
      events.push_back(
          {stamp + late, stamp, key[0] == 'l' ? KEY_LEFTCTRL : KEY_RIGHTCTRL, key.back() == '+'});
    } else {
      return 2;
    }
  }
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.handedOverAt < b.handedOverAt; });
  for (const Event& event : events) {
    sleepUntil(event.handedOverAt);
    if (event.code < 0) {
      setKey(state, KEY_LEFTCTRL, false);
      setKey(state, KEY_RIGHTCTRL, false);
      writeEvent(fifo, event.stamp, EV_SYN, SYN_DROPPED, 0);
      writeEvent(fifo, event.stamp, EV_KEY, KEY_A, 1);  // what was left of the lost events
      writeEvent(fifo, event.stamp, EV_SYN, SYN_REPORT, 0);
      continue;
    }
    setKey(state, event.code, event.down);
    writeEvent(fifo, event.stamp, EV_KEY, event.code, event.down ? 1 : 0);
    writeEvent(fifo, event.stamp, EV_SYN, SYN_REPORT, 0);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tonwick_input_driver STATE create|show | STATE FIFO keys EDGE...|unplug\n");
    return 2;
  }
  const std::string command = argv[2];
  if (command == "create") {
    input_device_file* state = mapState(argv[1], true);
    std::memset(state, 0, sizeof *state);
    state->clock_id = -1;
    if (argc >= 5 && std::string(argv[3]) == "--refuse")
      state->refuse_errno = static_cast<std::uint32_t>(std::atoi(argv[4]));
    state->version = INPUT_DEVICE_VERSION;
    atomically(state->magic).store(INPUT_DEVICE_MAGIC);
    return 0;
  }
  input_device_file* state = mapState(argv[1], false);
  if (command == "show") {
    std::printf("grabbed %u grabs %u ungrabs %u clock %d opens %u\n", atomically(state->grabbed).load(),
                atomically(state->grabs).load(), atomically(state->ungrabs).load(),
                atomically(state->clock_id).load(), atomically(state->opens).load());
    return 0;
  }
  if (argc < 4) return 2;
  const std::string action = argv[3];
  // Write-only and non-blocking: the program holds the FIFO open for reading.
  const int fifo = open(argv[2], O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (fifo < 0) {
    std::perror(argv[2]);
    return 1;
  }
  if (action == "keys") return playKeys(state, fifo, argc - 4, argv + 4);
  if (action == "unplug") {
    atomically(state->unplugged).store(1);
    const char wake = 0;
    return write(fifo, &wake, 1) == 1 ? 0 : 1;
  }
  return 2;
}
