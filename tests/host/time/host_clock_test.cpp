// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/time/host_clock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

namespace tonwick {
namespace {

// Checks that a HostClock wait ends at its deadline, or earlier on a wake-up or on input, and that
// its time of day agrees with the system's local time. The fixture opens a pipe whose read end is
// handed to the clock, and the tests write to the other end or close it. timeWaiting measures the
// waits by the same clock. Lower bounds are exact, while upper bounds leave ample room for a busy
// machine.
constexpr Nanos MILLISECOND = 1'000'000;

// A pipe standing in for the terminal's input.
class HostClockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(input_), 0); }
  void TearDown() override {
    close(input_[0]);
    close(input_[1]);
  }

  Nanos timeWaiting(HostClock& clock, Nanos timeout) {
    const Nanos start = clock.now();
    clock.waitUntil(start + timeout);
    return clock.now() - start;
  }

  // Starts at -1 so that TearDown, which runs even if SetUp fails, closes no descriptor that
  // belongs to something else.
  int input_[2] = {-1, -1};
};

TEST_F(HostClockTest, WaitsUntilTheDeadlineAndNoLonger) {
  HostClock clock(input_[0]);
  const Nanos waited = timeWaiting(clock, 30 * MILLISECOND);
  EXPECT_GE(waited, 30 * MILLISECOND);
  EXPECT_LT(waited, 200 * MILLISECOND);
}

TEST_F(HostClockTest, APastDeadlineReturnsAtOnce) {
  HostClock clock(input_[0]);
  const Nanos start = clock.now();
  clock.waitUntil(start - 5 * MILLISECOND);
  EXPECT_LT(clock.now() - start, 5 * MILLISECOND);
}

TEST_F(HostClockTest, WakeFromAnotherThreadEndsTheWaitAndIsUsedUp) {
  HostClock clock(input_[0]);
  std::thread waker([&clock] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    clock.wake();
  });
  // A missed wake-up costs five seconds and fails the check below instead of hanging the test.
  const Nanos waited = timeWaiting(clock, 5'000 * MILLISECOND);
  waker.join();
  EXPECT_LT(waited, 1'000 * MILLISECOND);
  // The wake-up has been drained: the next wait runs to its deadline.
  EXPECT_GE(timeWaiting(clock, 30 * MILLISECOND), 30 * MILLISECOND);
}

TEST_F(HostClockTest, WakesBeforeTheWaitAreNotLost) {
  HostClock clock(input_[0]);
  // Nothing drains the wake-ups during this loop, so wake must not block when there is no more
  // room.
  for (int i = 0; i < 100'000; ++i) clock.wake();  // more than a pipe holds
  EXPECT_LT(timeWaiting(clock, 5'000 * MILLISECOND), 1'000 * MILLISECOND);
  // One wait has to use up all the earlier wake-ups; any left over would end this one early.
  EXPECT_GE(timeWaiting(clock, 30 * MILLISECOND), 30 * MILLISECOND);
}

TEST_F(HostClockTest, InputEndsTheWait) {
  HostClock clock(input_[0]);
  ASSERT_EQ(write(input_[1], "x", 1), 1);
  EXPECT_LT(timeWaiting(clock, 5'000 * MILLISECOND), 1'000 * MILLISECOND);
}

TEST_F(HostClockTest, AHungUpInputDoesNotTurnWaitingIntoSpinning) {
  HostClock clock(input_[0]);
  close(input_[1]);
  // The duplicate is another read end, so the pipe still has no writer and stays hung up.
  input_[1] = dup(input_[0]);            // keep TearDown's close harmless
  timeWaiting(clock, 30 * MILLISECOND);  // sees the hang-up
  // The first wait may end early on the hang-up, so its length is not checked; this one must last
  // its full time although the hang-up persists.
  EXPECT_GE(timeWaiting(clock, 30 * MILLISECOND), 30 * MILLISECOND);
}

TEST_F(HostClockTest, TimeOfDayIsInRangeAndFollowsTheLocalClock) {
  HostClock clock(input_[0]);
  const TimeOfDay time = clock.timeOfDay();
  EXPECT_GE(time.hours, 0);
  EXPECT_LT(time.hours, 24);
  EXPECT_GE(time.minutes, 0);
  EXPECT_LT(time.minutes, 60);
  EXPECT_GE(time.seconds, 0);
  // A leap second may be reported as 60.
  EXPECT_LE(time.seconds, 60);
  EXPECT_GE(time.hundredths, 0);
  EXPECT_LT(time.hundredths, 100);

  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int expectedMinuteOfDay = local.tm_hour * 60 + local.tm_min;
  const int minuteOfDay = time.hours * 60 + time.minutes;
  constexpr int MINUTES_PER_DAY = 24 * 60;
  // The two readings may straddle a minute (or midnight).
  const int apart = (minuteOfDay - expectedMinuteOfDay + MINUTES_PER_DAY) % MINUTES_PER_DAY;
  // The remainder keeps midnight from looking like a day's difference: 23:59 against 00:00 is 1439
  // - 0, one less than a day, and passes.
  EXPECT_TRUE(apart == 0 || apart == 1 || apart == MINUTES_PER_DAY - 1) << apart;
}

TEST_F(HostClockTest, HundredthsAdvance) {
  HostClock clock(input_[0]);
  const TimeOfDay before = clock.timeOfDay();
  clock.waitUntil(clock.now() + 30 * MILLISECOND);
  const TimeOfDay after = clock.timeOfDay();
  const auto hundredthsOf = [](const TimeOfDay& t) {
    return ((t.hours * 60 + t.minutes) * 60 + t.seconds) * 100 + t.hundredths;
  };
  // Cutting both readings to whole hundredths cannot hide the 30 ms: from 0.019 s to 0.049 s still
  // counts from 1 to 4.
  EXPECT_GE(hundredthsOf(after) - hundredthsOf(before), 3);
}

}  // namespace
}  // namespace tonwick
