// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the hand-key benchmarks share: keys another thread pushes (the closing Esc), and a
// tone output on the wall clock that notes when each request reaches it.

#include <deque>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/devices.h"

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

}  // namespace tonwick::bench
