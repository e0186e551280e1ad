// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the hand-key benchmarks share: keys another thread pushes (the closing Esc), a
// tone output on the wall clock that notes when each request reaches it, and the loop on
// a platform of those with the host clock's real waiting.

#include <unistd.h>

#include <deque>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "keying/key_oscillator.h"
#include "platform/devices.h"
#include "platform/host/time/host_clock.h"
#include "platform/sim/sim_key_input.h"
#include "records/program_state.h"

namespace tonwick::bench {

class QueuedKeys final : public KeyInput {
 public:
  std::optional<KeyPress> readKey() override {
    std::lock_guard lock(mutex_);
    if (keys_.empty()) return std::nullopt;
    KeyPress press = keys_.front();
    keys_.pop_front();
    return press;
  }
  void push(KeyPress press) {
    std::lock_guard lock(mutex_);
    keys_.push_back(std::move(press));
  }

 private:
  std::mutex mutex_;
  std::deque<KeyPress> keys_;
};

class TimingAudioOutput final : public AudioOutput {
 public:
  explicit TimingAudioOutput(Clock& clock) : clock_(clock), origin_(clock.now()) {}
  Nanos timelineNow() override { return clock_.now() - origin_; }
  FastTicks earliestStartTick() override { return fastTickAt(timelineNow()) + 1; }
  void play(const ScheduledTone&) override { requestTimes.push_back(clock_.now()); }
  void cutFrom(FastTicks) override { requestTimes.push_back(clock_.now()); }

  std::vector<Nanos> requestTimes;

 private:
  Clock& clock_;
  Nanos origin_;
};

// The hand-key loop with the host clock's real waiting (a poll on a descriptor that never
// becomes readable, woken through its pipe), run on the calling thread on the given key
// source while `drive` works the key on another, and ended by an Esc when drive returns.
class HandKeyRig {
 public:
  HandKeyRig() : clock(openPipe(neverReadable_)) {}
  ~HandKeyRig() {
    close(neverReadable_[0]);
    close(neverReadable_[1]);
  }
  HandKeyRig(const HandKeyRig&) = delete;
  HandKeyRig& operator=(const HandKeyRig&) = delete;

  template <typename Drive>
  void run(KeyLines& lines, Drive drive) {
    Platform platform{Devices{&display, &keys, &clock, &audio, &files, &lines}};
    ProgramState state{platform};
    std::thread driver([&] {
      drive();
      keys.push(KeyPress::character(ESC_CODE));
      clock.wake();
    });
    keyOscillatorLoop(state);
    driver.join();
  }

 private:
  static int openPipe(int (&descriptors)[2]) {
    if (pipe(descriptors) != 0) throw std::runtime_error("pipe");
    return descriptors[0];
  }
  int neverReadable_[2] = {-1, -1};
  // The Esc; spelt out, as <linux/input.h> takes the name KEY_ESC for a macro of its own.
  static constexpr unsigned char ESC_CODE = 27;

 public:
  HostClock clock;
  QueuedKeys keys;
  SimDisplay display;
  TimingAudioOutput audio{clock};
  NoFiles files;
};

}  // namespace tonwick::bench
