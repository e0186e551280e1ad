// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_queue.h"

#include <gtest/gtest.h>

#include <cfenv>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

struct DurationCase {
  float units;
  ToneDuration expected;
};

// Expected ticks are n + floor(n / 2) with n = 22 x d rounded half to even.
TEST(ConvertDuration, TurnsToneUnitsIntoFastTicks) {
  const DurationCase cases[] = {
      {1.0f, {ToneDuration::Kind::Sound, 33}},      // n = 22
      {0.5f, {ToneDuration::Kind::Sound, 16}},      // n = 11
      {1.0625f, {ToneDuration::Kind::Sound, 34}},   // 23.375 -> 23
      {200.0f, {ToneDuration::Kind::Sound, 6600}},  // n = 4400
      {21.25f, {ToneDuration::Kind::Sound, 702}},   // 467.5 -> 468, the even neighbour
      {0.75f, {ToneDuration::Kind::Sound, 24}},     // 16.5 -> 16
      {0.25f, {ToneDuration::Kind::Sound, 9}},      // 5.5 -> 6, the even neighbour
      {0.05f, {ToneDuration::Kind::Sound, 1}},      // 1.1 -> 1, the shortest tone
      {0.0f, {ToneDuration::Kind::Cut, 0}},
      {0.02f, {ToneDuration::Kind::Nothing, 0}},         // 0.44 -> 0
      {1.0f / 44.0f, {ToneDuration::Kind::Nothing, 0}},  // 0.5 -> 0
      {2979.0f, {ToneDuration::Kind::Sound, 65535}},     // n = 65535 before the tick cap
      {65535.0f, {ToneDuration::Kind::Sound, 65535}},    // n capped at 65535
      {65535.4f, {ToneDuration::Kind::Sound, 65535}},
  };
  for (const DurationCase& c : cases) {
    EXPECT_EQ(convertDuration(c.units), c.expected) << "duration " << c.units;
  }
}

TEST(ConvertDuration, RefusesNegativeAndTooLongDurations) {
  for (float units : {-1.0f, -0.001f, 65536.0f, 65535.5f, 1e9f}) {
    EXPECT_THROW(
        {
          try {
            convertDuration(units);
          } catch (const FatalError& e) {
            EXPECT_EQ(e.message(), "Illegal function call");
            throw;
          }
        },
        FatalError)
        << "duration " << units;
  }
}

// Frequencies and durations round by the same rule, halves to even, whatever rounding
// mode the floating-point unit is in (the products here are exact in every mode).
TEST(ToneRounding, FrequenciesAndDurationsRoundAlikeInEveryRoundingMode) {
  for (const int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(toneRequestHz(750.0f), 750) << mode;
    EXPECT_EQ(toneRequestHz(750.5f), 750) << mode;
    EXPECT_EQ(toneRequestHz(751.5f), 752) << mode;
    EXPECT_EQ(toneRequestHz(749.25f), 749) << mode;
    EXPECT_EQ(toneRequestHz(749.75f), 750) << mode;
    EXPECT_EQ(convertDuration(21.25f).lengthTicks, 702) << mode;  // 467.5 -> 468
    EXPECT_EQ(convertDuration(0.75f).lengthTicks, 24) << mode;    // 16.5 -> 16
  }
  std::fesetround(FE_TONEAREST);
}

TEST(CheckToneFrequency, RefusesBelowThirtySeven) {
  EXPECT_THROW(checkToneFrequency(36), FatalError);
  EXPECT_THROW(checkToneFrequency(0), FatalError);
  EXPECT_NO_THROW(checkToneFrequency(37));
  EXPECT_NO_THROW(checkToneFrequency(32767));
}

TEST(ToneQueue, TwoRequestsFromSilenceGoOnAndAThirdWaitsForTheFirstsLastTick) {
  ToneQueue queue;
  EXPECT_EQ(queue.proceedTick(100), 100);
  EXPECT_EQ(queue.append(750, 33, 100, 101), (ScheduledTone{750, 101, 33}));
  // The first has not begun: it waits alone, so the second may join it at once.
  EXPECT_EQ(queue.proceedTick(100), 100);
  EXPECT_EQ(queue.append(32767, 16, 100, 101), (ScheduledTone{32767, 134, 16}));
  // Two pending: the third may go on in the first tone's last tick, 101 + 33 - 1.
  EXPECT_EQ(queue.proceedTick(100), 133);
  EXPECT_EQ(queue.proceedTick(132), 133);
  EXPECT_EQ(queue.proceedTick(133), 133);
  EXPECT_EQ(queue.append(750, 33, 133, 134), (ScheduledTone{750, 150, 33}));
}

TEST(ToneQueue, ASoundingToneAloneHoldsTheNextRequestUntilItsLastTick) {
  ToneQueue queue;
  queue.append(750, 10, 0, 1);
  EXPECT_EQ(queue.proceedTick(0), 0);  // not begun yet
  EXPECT_EQ(queue.proceedTick(1), 10);
  EXPECT_EQ(queue.proceedTick(10), 10);
  EXPECT_EQ(queue.proceedTick(11), 11);  // over
  EXPECT_EQ(queue.silentFromTick(5), 11);
  EXPECT_EQ(queue.silentFromTick(11), 11);
}

TEST(ToneQueue, AToneAfterSilenceStartsWhereTheCallerSaysNotBehindTheOldOne) {
  ToneQueue queue;
  queue.append(750, 10, 0, 1);
  queue.forgetFinished(20);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(queue.append(750, 5, 20, 24), (ScheduledTone{750, 24, 5}));
  // In its last tick the next one goes back to back.
  EXPECT_EQ(queue.append(750, 5, 28, 29), (ScheduledTone{750, 29, 5}));
}

TEST(ToneQueue, CutShortensTheSoundingToneAndDropsTheWaitingOnes) {
  ToneQueue queue;
  queue.append(750, 33, 0, 1);
  queue.append(32767, 33, 0, 1);
  queue.cutFrom(11);
  ASSERT_EQ(queue.tones().size(), 1u);
  EXPECT_EQ(queue.tones().front(), (ScheduledTone{750, 1, 10}));
  EXPECT_EQ(queue.proceedTick(5), 10);

  queue.cutFrom(1);  // a tone that has not begun goes altogether
  EXPECT_TRUE(queue.empty());
}

// Placement is absolute: a request that comes after the last tone's end was heard joins
// it back to back while the output can still place a sound there, and starts from
// silence once it cannot.
TEST(ToneQueue, ALateRequestJoinsBackToBackWhileTheOutputCanStillPlaceIt) {
  struct Case {
    FastTicks nowTick;
    FastTicks earliestTick;
    FastTicks expectedStart;
  };
  const Case cases[] = {
      {110, 111, 111},  // in time: the first tone's end is the next tick
      {112, 105, 111},  // two ticks late, the output still open there: back to back
      {112, 113, 113},  // the output has played the end out: from the next tick it can
      {300, 250, 301},  // long after (a pause): from the next tick, never in the past
  };
  for (const Case& c : cases) {
    ToneQueue queue;
    queue.append(750, 10, 0, 101);
    queue.forgetFinished(c.nowTick);
    EXPECT_EQ(queue.append(750, 5, c.nowTick, c.earliestTick).startTick, c.expectedStart)
        << "now " << c.nowTick << ", earliest " << c.earliestTick;
  }
}

TEST(ToneQueue, AToneAfterACutMayStartWhereTheCutSilencedTheLastOne) {
  ToneQueue queue;
  queue.append(750, 100, 0, 1);
  queue.cutFrom(20);
  EXPECT_EQ(queue.append(750, 5, 18, 19).startTick, 20);
}

// A key let go and closed again 20 ticks later, on an output that still takes tones 29
// ticks back (the silent output's grace for a late program thread): the gap stays.
TEST(ToneQueue, AToneAfterACutNeverJoinsTheCutBackToBack) {
  ToneQueue queue;
  queue.append(750, 6600, 0, 1);
  queue.cutFrom(101);
  EXPECT_EQ(queue.append(750, 6600, 120, 120 - 29).startTick, 121);
  // Tones requested after that one join it as ever.
  EXPECT_EQ(queue.append(750, 10, 130, 130 - 29).startTick, 121 + 6600);
}

}  // namespace
}  // namespace tonwick
