// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/reopening_audio_output.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/sim/sim_clock.h"

namespace tonwick {
namespace {

// A device that records what it is handed, on a timeline of its own that starts at 0 when
// it is opened, and that can be made to stop as an unplugged one does.
class FakeDevice final : public HostAudioOutput {
 public:
  FakeDevice(Clock& clock, std::string name) : clock_(clock), name_(std::move(name)), origin_(clock.now()) {}

  Nanos timelineNow() override { return clock_.now() - origin_; }
  FastTicks earliestStartTick() override { return fastTickAt(timelineNow()) + 1; }
  void play(const ScheduledTone& tone) override { played.push_back(tone); }
  void cutFrom(FastTicks tick) override { cuts.push_back(tick); }
  void setLatencyMode(LatencyMode mode) override { latencyMode = mode; }
  std::string stoppedReason() override { return stopped; }
  std::string description() const override { return name_; }

  std::vector<ScheduledTone> played;
  std::vector<FastTicks> cuts;
  LatencyMode latencyMode = LatencyMode::WriteAhead;
  std::string stopped;

 private:
  Clock& clock_;
  std::string name_;
  Nanos origin_;
};

constexpr Nanos SECOND = 1'000'000'000;

class ReopeningOutput : public ::testing::Test {
 protected:
  // The opener hands out the devices of `plugged`, one per attempt, or says none answers.
  ReopeningAudioOutput::Opener opener() {
    return [this](std::string& problem) -> std::unique_ptr<HostAudioOutput> {
      ++attempts;
      if (!plugIn) {
        problem = "no server";
        return nullptr;
      }
      auto device = std::make_unique<FakeDevice>(clock, "sink " + std::to_string(attempts));
      opened = device.get();
      return device;
    };
  }

  SimClock clock;
  int attempts = 0;
  bool plugIn = false;
  FakeDevice* opened = nullptr;
};

// The device stops in the middle of a run; at the next run it is opened again, takes up
// the timeline where it stood, and is told the latency mode in force.
TEST_F(ReopeningOutput, ADeviceThatStoppedIsOpenedAgainAtTheNextRunOnTheSameTimeline) {
  auto first = std::make_unique<FakeDevice>(clock, "sink 0");
  FakeDevice* device = first.get();
  ReopeningAudioOutput output(std::move(first), opener(), clock);
  output.setLatencyMode(LatencyMode::Keying);
  output.startOfRun();
  EXPECT_EQ(attempts, 0) << "a device that plays is left alone";

  clock.advance(10 * SECOND);
  device->stopped = "Connection terminated";
  output.startOfRun();
  EXPECT_EQ(attempts, 1);
  EXPECT_EQ(output.description(), "sink 0") << "still the stopped one: nothing answered";

  clock.advance(10 * SECOND);
  plugIn = true;
  const Nanos before = output.timelineNow();
  output.startOfRun();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(output.description(), "sink 2");
  EXPECT_EQ(opened->latencyMode, LatencyMode::Keying);
  const Nanos after = output.timelineNow();
  EXPECT_GE(after, before) << "the timeline never goes back";
  EXPECT_LT(after - before, 2'000'000) << "nor jumps ahead by more than a fast tick";

  // Ticks of the one timeline reach the new device from its own tick 0.
  const FastTicks start = output.earliestStartTick();
  output.play(ScheduledTone{750, start, 33});
  output.cutFrom(start + 10);
  ASSERT_EQ(opened->played.size(), 1u);
  EXPECT_EQ(opened->played[0].lengthTicks, 33);
  EXPECT_EQ(opened->played[0].startTick, opened->earliestStartTick());
  EXPECT_EQ(opened->cuts, std::vector<FastTicks>{opened->played[0].startTick + 10});

  EXPECT_EQ(output.notices(),
            (std::vector<std::string>{
                "the sound stopped during the run: Connection terminated; the run went on silently",
                "the sound came back for a later run, on sink 2"}));
}

// No device at start: the wall clock keeps the timeline, and a device that answers later
// takes it over.
TEST_F(ReopeningOutput, WithoutADeviceAtStartOneIsLookedForAtEachRun) {
  ReopeningAudioOutput output(nullptr, opener(), clock);
  EXPECT_EQ(output.description(), "silent wall-clock output");
  clock.advance(5 * SECOND);
  EXPECT_EQ(output.timelineNow(), 5 * SECOND);
  output.startOfRun();
  EXPECT_EQ(attempts, 1);
  plugIn = true;
  output.startOfRun();
  EXPECT_EQ(output.description(), "sink 2");
  EXPECT_GE(output.timelineNow(), 5 * SECOND);
  output.startOfRun();
  EXPECT_EQ(attempts, 2) << "once found, it is kept";
  EXPECT_EQ(output.notices(), std::vector<std::string>{"the sound came back for a later run, on sink 2"});
}

// A device that stops during the last run is told of once after the end.
TEST_F(ReopeningOutput, AStopInTheLastRunIsToldOnce) {
  auto first = std::make_unique<FakeDevice>(clock, "sink 0");
  first->stopped = "device unplugged";
  ReopeningAudioOutput output(std::move(first), opener(), clock);
  const std::vector<std::string> told{
      "the sound stopped during the run: device unplugged; the run went on silently"};
  EXPECT_EQ(output.notices(), told);
  output.startOfRun();
  EXPECT_EQ(output.notices(), told);
}

}  // namespace
}  // namespace tonwick
