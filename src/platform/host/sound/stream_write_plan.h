// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "platform/host/sound/heard_timeline.h"

namespace tonwick {

// How far ahead a stream is written and when it is looked at again: the known tones up
// to the top-up horizon, topped up once part of it is left. While the hand key is keyed,
// silence after the tones is written too, so that a press is written over silence the
// sink reads at its own pace; but only for a while after the last tone, and once the
// stream has played it all it is corked, so that a key left alone lets the sink go idle
// and wakes no thread.
struct StreamWrites {
  // How far ahead a tone whose end is not yet known is written.
  static constexpr Nanos TOP_UP_HORIZON = 200'000'000;
  // While keying, how far ahead the silence after tones that are all known is written:
  // beyond a word's gap down to 16 wpm, and within one block of the server's memory. Each
  // top-up is a write, a request of the server's and a release of the block it fills:
  // written this far ahead, the silence between the presses of a word needs none, as
  // each press and each cut write over it from where the sink reads anyway.
  static constexpr Nanos KEYED_SILENCE_AHEAD = 600'000'000;
  // While keying, silence is kept queued for this long after the last tone.
  static constexpr Nanos KEYED_SILENCE_KEPT = 1'000'000'000;
  // A keying stream that has run dry is corked this long after the timeline has heard its
  // last sample: the server's playback may lag the timeline a little, and a cork before it
  // has played all it holds would keep that silence in front of the next press.
  static constexpr Nanos DRAINED_MARGIN = 100'000'000;

  bool keying = false;
  bool corked = false;
  std::int64_t knownEnd = 0;    // timeline sample after the last one of the known tones
  std::int64_t writtenEnd = 0;  // timeline sample after the last one written
  std::int64_t lead = 0;        // samples the stream plays ahead of the timeline
};

struct StreamWritePlan {
  std::int64_t writeTo = 0;     // write up to this timeline sample (nothing where it is reached)
  std::optional<Nanos> lookAt;  // look again then: a top-up, or a cork once drained
  bool cork = false;            // cork the stream now
};

// What the stream does at a time: always the same answer for the same state, so it is
// asked again after each write.
StreamWritePlan planStreamWrites(const StreamWrites& stream, const HeardTimeline& timeline, Nanos now);

}  // namespace tonwick
