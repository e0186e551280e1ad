// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_service.h"

#include <gtest/gtest.h>

#include "platform/errors/fatal_error.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"

namespace tonwick {
namespace {

constexpr Nanos MS = 1'000'000;

// The service over virtual time, with the tones it sounds recorded.
class ToneServiceTest : public ::testing::Test {
 protected:
  FastTicks nowTick() { return fastTickAt(clock.now()); }

  SimClock clock;
  SimKeyInput keys{clock};
  SimAudioOutput audio{clock};
  Keyboard keyboard{keys, clock};
  ToneService tone{clock, audio, keyboard};
};

void expectIllegalFunctionCall(const std::function<void()>& request) {
  try {
    request();
    ADD_FAILURE() << "the request was accepted";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.message(), "Illegal function call");
  }
}

TEST_F(ToneServiceTest, TwoQuickRequestsReturnAtOnceAndAThirdWaitsUntilTheFirstHasAlmostFinished) {
  tone.requestTone(750, 1);
  tone.requestTone(SILENT_HZ, 1);
  EXPECT_EQ(clock.now(), 0);
  tone.requestTone(750, 3);
  // The first began at the next fast tick, 1, and lasts 33: its last tick is 33.
  EXPECT_EQ(nowTick(), 33);
  EXPECT_EQ(audio.tones(), (std::vector<ScheduledTone>{{750, 1, 33}, {SILENT_HZ, 34, 33}, {750, 67, 99}}));
  // The fourth waits for the second's last tick, 66.
  tone.requestTone(SILENT_HZ, 1);
  EXPECT_EQ(nowTick(), 66);
  tone.waitUntilSilent();
  EXPECT_EQ(nowTick(), 67 + 99 + 33);
}

// An output that takes its samples 6 ticks before they are heard. A practice run still
// requests by what is heard (its printing follows the sound), so its third request waits
// for the first tone's last heard tick; while keying, requests run that far ahead, so the
// third goes on 6 ticks sooner, and it still joins back to back.
TEST_F(ToneServiceTest, WhileKeyingRequestsRunAheadOfTheSoundByTheOutputsLead) {
  constexpr FastTicks LEAD = 6;
  audio.setLeadTicks(LEAD);
  for (const LatencyMode mode : {LatencyMode::WriteAhead, LatencyMode::Keying}) {
    tone.setLatencyMode(mode);
    const FastTicks start = nowTick() + 1 + LEAD;
    tone.requestTone(750, 1);
    tone.requestTone(SILENT_HZ, 1);
    tone.requestTone(750, 1);
    const FastTicks lastTickOfFirst = start + 32;
    if (mode == LatencyMode::Keying) {
      EXPECT_EQ(fastTickAt(tone.requestNow()), lastTickOfFirst);
      EXPECT_LE(nowTick(), lastTickOfFirst - LEAD) << "the request waited for the sound";
    } else {
      EXPECT_EQ(nowTick(), lastTickOfFirst);
      EXPECT_EQ(tone.requestNow(), clock.now());
    }
    EXPECT_EQ(audio.tones().back(), (ScheduledTone{750, start + 66, 33}));
    tone.waitUntilSilent();
    clock.advance(500 * MS);
  }
}

TEST_F(ToneServiceTest, ARequestAfterALongPauseStartsAtTheNextFastTick) {
  tone.requestTone(750, 1);
  tone.waitUntilSilent();
  clock.advance(500 * MS);
  const FastTicks requestedAt = nowTick();
  tone.requestTone(800, 0.5f);
  EXPECT_EQ(audio.tones().back(), (ScheduledTone{800, requestedAt + 1, 16}));
}

TEST_F(ToneServiceTest, ATinyDurationDoesNothingButZeroCutsTheSoundingTone) {
  tone.requestTone(750, 10);
  clock.advance(100 * MS);
  tone.requestTone(750, 0.02f);
  EXPECT_EQ(audio.tones(), (std::vector<ScheduledTone>{{750, 1, 330}}));

  const FastTicks cutAt = nowTick() + 1;
  tone.requestTone(750, 0);
  EXPECT_EQ(audio.tones(), (std::vector<ScheduledTone>{{750, 1, cutAt - 1}}));
  EXPECT_EQ(clock.now(), 100 * MS);
}

TEST_F(ToneServiceTest, ZeroCutsATonesJustQueuedAndEverythingWaiting) {
  tone.requestTone(750, 1);
  tone.requestTone(SILENT_HZ, 1);
  tone.requestTone(750, 0);
  EXPECT_TRUE(audio.tones().empty());
  // The queue is empty again: the next two go on at once.
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);
  EXPECT_EQ(clock.now(), 0);
  EXPECT_EQ(audio.tones(), (std::vector<ScheduledTone>{{750, 1, 33}, {750, 34, 33}}));
}

TEST_F(ToneServiceTest, RefusesNegativeTooLongAndTooLowRequests) {
  expectIllegalFunctionCall([&] { tone.requestTone(750, -1); });
  expectIllegalFunctionCall([&] { tone.requestTone(750, 65536); });
  expectIllegalFunctionCall([&] { tone.requestTone(36, 1); });
  EXPECT_TRUE(audio.tones().empty());
}

TEST_F(ToneServiceTest, ATooLowFrequencyIsRefusedOnlyAfterTheWait) {
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);
  expectIllegalFunctionCall([&] { tone.requestTone(36, 1); });
  EXPECT_EQ(nowTick(), 33);
}

TEST_F(ToneServiceTest, TheSilentFrequencyTakesItsFullTimeAndTheNextRequestWaitsForIt) {
  tone.requestTone(SILENT_HZ, 2);
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);
  EXPECT_EQ(nowTick(), 66);  // the silence began at 1 and lasts 66 ticks
  EXPECT_EQ(audio.tones().front(), (ScheduledTone{SILENT_HZ, 1, 66}));
  EXPECT_EQ(audio.audibleTones().size(), 2u);
}

TEST_F(ToneServiceTest, AnArmedKeyPressedThreeTimesWhileARequestWaitsRunsItsHandlerOnceAfterItReturns) {
  Keyboard::LiveControls live(keyboard);
  int runs = 0;
  keyboard.armKeyEvent(3, [&] { ++runs; });
  for (Nanos at : {10 * MS, 20 * MS, 30 * MS}) keys.pressAt(at, KeyPress::function(3));
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);  // waits until about 57 ms
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(nowTick(), 33);
  keyboard.stepBoundary();
  keyboard.stepBoundary();
  EXPECT_EQ(runs, 1);
}

TEST_F(ToneServiceTest, CtrlBreakEndsAWaitingRequestAtOnce) {
  keys.pressAt(20 * MS, KeyPress::breakKey());
  tone.requestTone(750, 1);
  tone.requestTone(750, 1);
  EXPECT_THROW(tone.requestTone(750, 1), BreakRequested);
  EXPECT_EQ(clock.now(), 20 * MS);
}

TEST_F(ToneServiceTest, EveryRequestIsAStepBoundary) {
  Keyboard::LiveControls live(keyboard);
  int runs = 0;
  keyboard.armKeyEvent(1, [&] { ++runs; });
  keys.pressAt(0, KeyPress::function(1));
  tone.requestTone(750, 0.02f);  // does nothing, yet the handler runs at its start
  EXPECT_EQ(runs, 1);
}

TEST_F(ToneServiceTest, SilenceEndsTheSoundAtTheNextFastTick) {
  tone.requestTone(750, 5);
  tone.requestTone(SILENT_HZ, 5);
  clock.advance(50 * MS);
  const FastTicks cutAt = nowTick() + 1;
  tone.silence();
  EXPECT_EQ(audio.tones(), (std::vector<ScheduledTone>{{750, 1, cutAt - 1}}));
  tone.waitUntilSilent();
  EXPECT_EQ(nowTick(), cutAt);
}

// Ten minutes of alternating marks and gaps, each request made as soon as the service
// lets it: the tones lie back to back with no gap or overlap, and the timeline ends
// exactly where the sum of the lengths says.
TEST_F(ToneServiceTest, LongSequencesPlayBackToBackWithoutDrift) {
  const float lengths[] = {1.0f, 3.0f, 1.0625f, 0.5f, 7.0f};
  FastTicks totalTicks = 0;
  int i = 0;
  while (totalTicks < fastTickAt(600'000 * MS)) {
    const float units = lengths[i % 5];
    tone.requestTone(i % 2 == 0 ? 750 : SILENT_HZ, units);
    totalTicks += convertDuration(units).lengthTicks;
    ++i;
  }
  tone.waitUntilSilent();
  const std::vector<ScheduledTone>& played = audio.tones();
  ASSERT_EQ(played.size(), static_cast<std::size_t>(i));
  for (std::size_t k = 1; k < played.size(); ++k)
    ASSERT_EQ(played[k].startTick, played[k - 1].endTick()) << k;
  EXPECT_EQ(played.back().endTick(), 1 + totalTicks);
  EXPECT_EQ(nowTick(), 1 + totalTicks);
}

// A host that runs the program late, as a loaded machine does now and then: after every
// wait the program thread gets its core back some milliseconds later.
class LateClock final : public Clock {
 public:
  LateClock(SimClock& clock, Nanos lateness) : clock_(clock), lateness_(lateness) {}
  Nanos now() override { return clock_.now(); }
  TimeOfDay timeOfDay() override { return clock_.timeOfDay(); }
  void waitUntil(Nanos deadline) override {
    clock_.waitUntil(deadline);
    clock_.advance(lateness_);
  }
  void wake() override {}

 private:
  SimClock& clock_;
  Nanos lateness_;
};

// A request that could go on in the last tick of the tone before is woken after that
// tone's end, with the next one sounding: it goes on at once, and its tone still joins
// the one before back to back, rather than waiting for the sounding one's end as well
// and leaving the output no time to join it.
TEST_F(ToneServiceTest, ARequestWokenLateGoesOnAtOnceAndItsToneJoinsTheOneBefore) {
  for (const Nanos lateness : {3 * MS, 20 * MS, 50 * MS}) {
    SimClock simClock;
    SimAudioOutput lateAudio{simClock};
    LateClock lateClock{simClock, lateness};
    ToneService late{lateClock, lateAudio, keyboard};
    late.requestTone(750, 1);
    late.requestTone(SILENT_HZ, 1);
    late.requestTone(750, 3);
    // The first's last tick begins at tick 33: the wait ends that much late.
    EXPECT_EQ(simClock.now(), startOfFastTick(33) + lateness) << lateness;
    late.requestTone(SILENT_HZ, 1);
    EXPECT_EQ(fastTickAt(simClock.now()), fastTickAt(startOfFastTick(66) + lateness)) << lateness;
    EXPECT_EQ(lateAudio.tones(), (std::vector<ScheduledTone>{
                                     {750, 1, 33}, {SILENT_HZ, 34, 33}, {750, 67, 99}, {SILENT_HZ, 166, 33}}))
        << lateness;
  }
}

}  // namespace
}  // namespace tonwick
