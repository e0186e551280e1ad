// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace tonwick {

// Time on the program's side is nanoseconds of a monotonic clock (virtual in tests).
using Nanos = std::int64_t;

// The tone service's quantum: 2048 periods of the 1,193,182 Hz timer clock, about 1.7164 ms.
// Tone boundaries are whole fast ticks counted from the start of the tone timeline.
using FastTicks = std::int64_t;

// Wide enough for tick x nanosecond products over years of running.
__extension__ using WideInt = __int128;

inline constexpr std::int64_t TIMER_CLOCK_HZ = 1'193'182;
inline constexpr std::int64_t TIMER_PERIODS_PER_FAST_TICK = 2048;

// The fast tick in progress at a time on the tone timeline (rounded down).
constexpr FastTicks fastTickAt(Nanos time) {
  return static_cast<FastTicks>((static_cast<WideInt>(time) * TIMER_CLOCK_HZ) /
                                (static_cast<WideInt>(TIMER_PERIODS_PER_FAST_TICK) * 1'000'000'000));
}

// The first nanosecond that lies within a fast tick (rounded up), so that
// fastTickAt(startOfFastTick(t)) == t.
constexpr Nanos startOfFastTick(FastTicks tick) {
  const WideInt numerator = static_cast<WideInt>(tick) * TIMER_PERIODS_PER_FAST_TICK * 1'000'000'000;
  return static_cast<Nanos>((numerator + TIMER_CLOCK_HZ - 1) / TIMER_CLOCK_HZ);
}

// The sample at which a fast tick begins on a stream of the given rate, rounded to the
// nearest sample: boundaries are exact to one sample and never drift.
constexpr std::int64_t sampleOfFastTick(FastTicks tick, std::int64_t sampleRateHz) {
  const WideInt numerator = static_cast<WideInt>(tick) * TIMER_PERIODS_PER_FAST_TICK * sampleRateHz;
  return static_cast<std::int64_t>((2 * numerator + TIMER_CLOCK_HZ) / (2 * TIMER_CLOCK_HZ));
}

}  // namespace tonwick
