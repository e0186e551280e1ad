// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/stream_write_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace tonwick {
namespace {

constexpr int RATE_HZ = 48000;
constexpr Nanos MS = 1'000'000;

std::int64_t sampleAtMs(Nanos ms) { return ms * RATE_HZ / 1000; }

// A tone whose end the output learns at a time (a key-down's tone), or a cut of the
// tones there.
struct KnownTone {
  Nanos knownAtMs;
  Nanos endsAtMs;
  bool cut = false;
};

// What a stream driven by the plan did, looked at every millisecond of virtual time.
struct Driven {
  std::optional<Nanos> firstDryMs;  // the first time all it held had been heard, uncorked
  std::optional<Nanos> corkedAtMs;
  std::int64_t writtenEnd = 0;
  int looks = 0;           // the output's wake-ups for the stream
  int looksAfterCork = 0;  // those of an idle stream
};

// The output's loop in virtual time: a tone made known is looked at at once (as play()
// does), and so is every time the plan asked to look again; a look writes what the plan
// says (starting a stream that ran dry where the clock stands) and then corks or sets the
// next look as the plan says after the write.
Driven drive(bool keying, const std::vector<KnownTone>& tones, Nanos untilMs) {
  HeardTimeline timeline(RATE_HZ);
  timeline.anchor(0, 0);
  StreamWrites stream;
  stream.keying = keying;
  Driven driven;
  // When the plan asked to look again; never, where it asked for no look.
  constexpr Nanos NEVER = std::numeric_limits<Nanos>::max();
  Nanos lookAt = 0;
  for (Nanos ms = 0; ms <= untilMs; ++ms) {
    const Nanos now = ms * MS;
    bool look = lookAt <= now;
    for (const KnownTone& tone : tones) {
      if (tone.knownAtMs != ms) continue;
      const std::int64_t end = sampleAtMs(tone.endsAtMs);
      stream.knownEnd = tone.cut ? std::min(stream.knownEnd, end) : std::max(stream.knownEnd, end);
      look = true;
    }
    if (!driven.firstDryMs && !stream.corked && ms > 0 && timeline.timeHeard(stream.writtenEnd) <= now)
      driven.firstDryMs = ms;
    if (!look) continue;
    ++driven.looks;
    if (stream.corked) ++driven.looksAfterCork;
    const StreamWritePlan plan = planStreamWrites(stream, timeline, now);
    if (plan.writeTo > stream.writtenEnd) {
      stream.writtenEnd = std::max(stream.writtenEnd, timeline.sampleHeardAt(now));
      stream.writtenEnd = std::max(stream.writtenEnd, plan.writeTo);
      stream.corked = false;
    }
    const StreamWritePlan next = planStreamWrites(stream, timeline, now);
    lookAt = next.lookAt.value_or(NEVER);
    if (next.cork) {
      stream.corked = true;
      driven.corkedAtMs = ms;
    }
  }
  driven.writtenEnd = stream.writtenEnd;
  return driven;
}

TEST(StreamWritePlan, KeyingKeepsSilenceASecondAfterTheLastToneThenCorksOnceItHasPlayed) {
  struct Case {
    const char* what;
    std::vector<KnownTone> tones;
    Nanos lastEndMs;
  };
  const std::vector<Case> cases{
      {"one press", {{0, 500}}, 500},
      // A press inside the kept second keeps the silence going from its own end.
      {"a second press 800 ms after the first", {{0, 500}, {1300, 1400}}, 1400},
      // The key's tone is first known long, then cut where the key opens.
      {"a held tone cut", {{0, 5000}, {300, 300, true}}, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Driven driven = drive(true, c.tones, c.lastEndMs + 3000);
    ASSERT_TRUE(driven.firstDryMs.has_value());
    // Never dry while a neighbouring press may come...
    EXPECT_GE(*driven.firstDryMs, c.lastEndMs + 1000);
    // ...and no silence written beyond the kept second.
    EXPECT_EQ(driven.writtenEnd, sampleAtMs(c.lastEndMs + 1000));
    // Corked once the sink has surely played it all, and promptly.
    ASSERT_TRUE(driven.corkedAtMs.has_value());
    EXPECT_GE(*driven.corkedAtMs, c.lastEndMs + 1000 + StreamWrites::DRAINED_MARGIN / MS);
    EXPECT_LE(*driven.corkedAtMs, c.lastEndMs + 1000 + StreamWrites::DRAINED_MARGIN / MS + 1);
    // Topped up a few times a second, not at every millisecond; a corked stream is looked
    // at by nobody.
    EXPECT_LE(driven.looks, static_cast<int>((c.lastEndMs + 1100) / 100 + c.tones.size()));
    EXPECT_EQ(driven.looksAfterCork, 0);
  }
}

// Every top-up costs a write, a request of the server's and the release of a block: the
// presses of a word from 30 down to 16 wpm (element, letter and word gaps) need none
// between them, only the looks of each press and each cut, and the stream never runs dry.
TEST(StreamWritePlan, KeyingNeedsNoTopUpBetweenThePressesOfAWord) {
  for (const Nanos unitMs : {Nanos{40}, Nanos{60}, Nanos{75}}) {
    SCOPED_TRACE(unitMs);
    // A dit, a letter gap, a dah, a word gap, a dit: each press known long at its start
    // and cut where the key opens.
    std::vector<KnownTone> tones;
    Nanos at = 0;
    for (const auto& [units, gapUnits] : {std::pair{1, 3}, std::pair{3, 7}, std::pair{1, 1}}) {
      tones.push_back({at, at + 5000});
      tones.push_back({at + units * unitMs, at + units * unitMs, true});
      at += (units + gapUnits) * unitMs;
    }
    const Nanos lastCutMs = tones.back().knownAtMs;
    const Driven driven = drive(true, tones, lastCutMs);
    EXPECT_EQ(driven.looks, static_cast<int>(tones.size()));
    EXPECT_FALSE(driven.firstDryMs.has_value()) << "dry at " << *driven.firstDryMs << " ms";
  }
}

TEST(StreamWritePlan, AHeldToneIsWrittenAheadOfWhatIsHeardBeforeItsEnd) {
  // A tone held for two seconds: topped up in time at every look, never further than the
  // horizon ahead.
  HeardTimeline timeline(RATE_HZ);
  timeline.anchor(0, 0);
  StreamWrites stream{true, false, sampleAtMs(2000), 0, 0};
  Nanos now = 0;
  for (int look = 0; look < 40 && now < 2000 * MS; ++look) {
    const StreamWritePlan plan = planStreamWrites(stream, timeline, now);
    // Silence after it may go further, once its end lies within the horizon.
    if (stream.knownEnd > timeline.sampleHeardAt(now + StreamWrites::TOP_UP_HORIZON)) {
      EXPECT_LE(plan.writeTo, timeline.sampleHeardAt(now + StreamWrites::TOP_UP_HORIZON));
    }
    stream.writtenEnd = std::max(stream.writtenEnd, plan.writeTo);
    const StreamWritePlan next = planStreamWrites(stream, timeline, now);
    ASSERT_TRUE(next.lookAt.has_value());
    EXPECT_FALSE(next.cork);
    now = std::max(now + MS, *next.lookAt);
    EXPECT_GT(timeline.timeHeard(stream.writtenEnd), now) << "ran dry by " << now / MS << " ms";
  }
}

TEST(StreamWritePlan, ACorkedStreamIsWrittenAgainForTheNextPress) {
  HeardTimeline timeline(RATE_HZ);
  timeline.anchor(0, 0);
  StreamWrites stream{true, true, sampleAtMs(500), sampleAtMs(1500), 0};
  EXPECT_FALSE(planStreamWrites(stream, timeline, 5000 * MS).lookAt.has_value());
  stream.knownEnd = sampleAtMs(5100);
  const StreamWritePlan plan = planStreamWrites(stream, timeline, 5000 * MS);
  EXPECT_GT(plan.writeTo, timeline.sampleHeardAt(5000 * MS));
  EXPECT_FALSE(plan.cork);
}

TEST(StreamWritePlan, APracticeRunWritesOnlyItsTonesAndIsNeverCorked) {
  const Driven driven = drive(false, {{0, 700}}, 3000);
  EXPECT_EQ(driven.writtenEnd, sampleAtMs(700));
  ASSERT_TRUE(driven.firstDryMs.has_value());
  EXPECT_EQ(*driven.firstDryMs, 700);
  EXPECT_FALSE(driven.corkedAtMs.has_value());
}

// A stream that plays ahead of the timeline (a press started where the sink reads) has
// played all it holds that much sooner; still it is corked only after the margin.
TEST(StreamWritePlan, TheCorkWaitsForWhatTheStreamHoldsAheadOfTheTimeline) {
  HeardTimeline timeline(RATE_HZ);
  timeline.anchor(0, 0);
  const std::int64_t end = sampleAtMs(1500);
  StreamWrites stream{true, false, sampleAtMs(500), end, sampleAtMs(10)};
  const StreamWritePlan plan = planStreamWrites(stream, timeline, 1500 * MS);
  ASSERT_TRUE(plan.lookAt.has_value());
  EXPECT_EQ(*plan.lookAt, 1490 * MS + StreamWrites::DRAINED_MARGIN);
  EXPECT_FALSE(planStreamWrites(stream, timeline, *plan.lookAt - MS).cork);
  EXPECT_TRUE(planStreamWrites(stream, timeline, *plan.lookAt).cork);
}

}  // namespace
}  // namespace tonwick
