// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/stream_write_plan.h"

#include <algorithm>

namespace tonwick {

StreamWritePlan planStreamWrites(const StreamWrites& stream, const HeardTimeline& timeline, Nanos now) {
  const std::int64_t kept =
      stream.keying ? static_cast<std::int64_t>(static_cast<WideInt>(StreamWrites::KEYED_SILENCE_KEPT) *
                                                timeline.sampleRateHz() / 1'000'000'000)
                    : 0;
  const std::int64_t goal = stream.knownEnd + kept;
  if (stream.writtenEnd < goal) {
    // Topped up once half the horizon is left; while keying once a quarter is, as the
    // server's own requests come at half and the timer only stands in for a late one.
    const Nanos left = stream.keying ? StreamWrites::TOP_UP_HORIZON / 4 : StreamWrites::TOP_UP_HORIZON / 2;
    std::int64_t writeTo = timeline.sampleHeardAt(now + StreamWrites::TOP_UP_HORIZON);
    if (stream.keying && stream.knownEnd <= writeTo)
      writeTo = std::max(writeTo, timeline.sampleHeardAt(now + StreamWrites::KEYED_SILENCE_AHEAD));
    return {std::min(goal, writeTo), timeline.timeHeard(stream.writtenEnd) - left, false};
  }
  if (!stream.keying || stream.corked) return {stream.writtenEnd, std::nullopt, false};
  const Nanos drained = timeline.timeHeard(stream.writtenEnd - stream.lead) + StreamWrites::DRAINED_MARGIN;
  if (now < drained) return {stream.writtenEnd, drained, false};
  return {stream.writtenEnd, std::nullopt, true};
}

}  // namespace tonwick
