// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/host/sound/published_position.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

// Where a sound device's output stands on the tone timeline. The audio side anchors a
// (timeline sample, time heard) pair whenever it learns one; between anchors, and after
// the device has stopped, the position runs on with the clock. Samples are counted on
// the tone timeline (sample 0 at its start), so an output that restarts after running
// dry skips ahead in samples rather than in time.
//
// Anchoring and reading may happen on different threads.
class HeardTimeline {
 public:
  explicit HeardTimeline(int sampleRateHz) : sampleRateHz_(sampleRateHz) {}

  int sampleRateHz() const { return sampleRateHz_; }

  void anchor(std::int64_t sample, Nanos heardAt) { position_.publish(sample, heardAt); }

  // The sample heard at a time; before the first anchor, sample 0 is heard at time 0.
  std::int64_t sampleHeardAt(Nanos time) const {
    const PublishedPosition::Pair pair = latest();
    return pair.sample + samplesIn(time - pair.heardAt);
  }
  // The time a sample is heard.
  Nanos timeHeard(std::int64_t sample) const {
    const PublishedPosition::Pair pair = latest();
    return pair.heardAt +
           static_cast<Nanos>(static_cast<WideInt>(sample - pair.sample) * 1'000'000'000 / sampleRateHz_);
  }

  // The tone timeline at a time, never taken back: a new anchor that lies a little behind
  // the last reading holds the timeline until it catches up.
  Nanos timelineAt(Nanos time) {
    const PublishedPosition::Pair pair = latest();
    const Nanos estimate =
        static_cast<Nanos>(static_cast<WideInt>(pair.sample) * 1'000'000'000 / sampleRateHz_) +
        (time - pair.heardAt);
    lastTimeline_ = std::max(lastTimeline_, estimate);
    return lastTimeline_;
  }

 private:
  PublishedPosition::Pair latest() const {
    PublishedPosition::Pair pair;
    if (!position_.read(pair)) return {};
    return pair;
  }
  std::int64_t samplesIn(Nanos span) const {
    // Rounded down, also before the anchor, so a sample is heard from its own start.
    const WideInt scaled = static_cast<WideInt>(span) * sampleRateHz_;
    const WideInt whole = scaled / 1'000'000'000;
    return static_cast<std::int64_t>(scaled % 1'000'000'000 < 0 ? whole - 1 : whole);
  }

  int sampleRateHz_;
  PublishedPosition position_;
  Nanos lastTimeline_ = 0;  // the reader's
};

}  // namespace tonwick
