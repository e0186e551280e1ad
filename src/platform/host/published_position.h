#pragma once

#include <atomic>
#include <cstdint>

namespace tonwick {

// The audio callback's latest (sample, DAC time) pair, written by the callback and read
// by the program thread. A sequence count around the two values lets the reader take a
// consistent pair without a lock; the writer never waits.
class PublishedPosition {
 public:
  struct Pair {
    std::int64_t sample = 0;
    double dacSeconds = 0.0;
  };

  // Writer side (the callback).
  void publish(std::int64_t sample, double dacSeconds) {
    const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    sample_.store(sample, std::memory_order_relaxed);
    dacSeconds_.store(dacSeconds, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
  }

  // Reader side: nothing until the first publish.
  bool read(Pair& pair) const {
    for (;;) {
      const std::uint32_t before = sequence_.load(std::memory_order_acquire);
      if (before == 0) return false;
      if (before & 1u) continue;  // a write in progress: it takes nanoseconds
      pair.sample = sample_.load(std::memory_order_relaxed);
      pair.dacSeconds = dacSeconds_.load(std::memory_order_relaxed);
      std::atomic_thread_fence(std::memory_order_acquire);
      if (sequence_.load(std::memory_order_relaxed) == before) return true;
    }
  }

 private:
  static_assert(std::atomic<double>::is_always_lock_free && std::atomic<std::int64_t>::is_always_lock_free);
  std::atomic<std::uint32_t> sequence_{0};
  std::atomic<std::int64_t> sample_{0};
  std::atomic<double> dacSeconds_{0.0};
};

}  // namespace tonwick
