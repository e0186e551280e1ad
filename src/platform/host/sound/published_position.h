// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/time/fast_tick.h"

namespace tonwick {

// An audio thread's latest (sample, time heard) pair, written by that thread and read by
// the program thread. A sequence count around the two values lets the reader take a
// consistent pair without a lock; the writer never waits.
class PublishedPosition {
 public:
  struct Pair {
    std::int64_t sample = 0;
    Nanos heardAt = 0;
  };

  // Writer side.
  void publish(std::int64_t sample, Nanos heardAt) {
    const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    sample_.store(sample, std::memory_order_relaxed);
    heardAt_.store(heardAt, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  // Reader side: nothing until the first publish.
  bool read(Pair& pair) const {
    for (;;) {
      const std::uint32_t before = sequence_.load(std::memory_order_acquire);
      if (before == 0) return false;
      if (before & 1u) continue;  // a write in progress: it takes nanoseconds
      pair.sample = sample_.load(std::memory_order_relaxed);
      pair.heardAt = heardAt_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) == before) return true;
    }
  }

 private:
  std::atomic<std::uint32_t> sequence_{0};
  std::atomic<std::int64_t> sample_{0};
  std::atomic<Nanos> heardAt_{0};
};

}  // namespace tonwick
