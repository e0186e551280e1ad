// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/host_audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <thread>

#include "platform/host/sound/recording_audio_output.h"
#include "platform/host/sound/silent_audio_output.h"
#include "platform/host/sound/spsc_ring.h"
#include "platform/host/time/sleeping_clock.h"

namespace tonwick {
namespace {

// Checks how the program's sound output is chosen from the options, and the ring that hands items
// from one thread to another. Opening gives a silent output on request or when the device can't be
// used, and a recording wraps whichever output was chosen. An unusable device only leads to a
// notice, while a record file that can't be written is an error. The ring is tested with two
// threads running at once.
AudioOptions options(bool noSound, const std::string& deviceName, const std::string& recordPath) {
  AudioOptions result;
  result.noSound = noSound;
  result.deviceName = deviceName;
  result.recordPath = recordPath;
  return result;
}

TEST(OpenHostAudio, NoSoundGivesTheSilentOutputWithoutANotice) {
  SleepingClock clock;
  HostAudio audio = openHostAudio(options(true, "", ""), clock);
  EXPECT_TRUE(audio.startNotice().empty());
  EXPECT_TRUE(audio.endNotices().empty());
  EXPECT_NE(dynamic_cast<SilentAudioOutput*>(&audio.output()), nullptr);
}

TEST(OpenHostAudio, AnUnusableDeviceFallsBackToSilenceAndSaysWhyInOneLine) {
  SleepingClock clock;
  HostAudio audio = openHostAudio(options(false, "no such device at all", ""), clock);
  const std::string notice = audio.startNotice();
  EXPECT_NE(notice.find("no such device at all"), std::string::npos) << notice;
  EXPECT_EQ(notice.find('\n'), std::string::npos);
  // Said again after the end, since the screen hides it.
  EXPECT_EQ(audio.endNotices(), std::vector<std::string>{notice});
  EXPECT_EQ(audio.description(), "silent wall-clock output");
  // It keeps the time all the same.
  const Nanos before = audio.output().timelineNow();
  // Only a lower bound is checked below, since the wait may last longer than 5 ms.
  clock.waitUntil(clock.now() + 5'000'000);
  EXPECT_GE(audio.output().timelineNow() - before, 5'000'000);
}

TEST(OpenHostAudio, RecordWrapsTheOutputAndRefusesAnUnwritableFile) {
  SleepingClock clock;
  const auto path = std::filesystem::temp_directory_path() / "tonwick-host-audio-test.flac";
  {
    // The inner block ends the output before the test looks for its file.
    HostAudio audio = openHostAudio(options(true, "", path.string()), clock);
    EXPECT_NE(dynamic_cast<RecordingAudioOutput*>(&audio.output()), nullptr);
    audio.finishRecording();
    EXPECT_FALSE(audio.recordingFailed());
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  std::filesystem::remove(path);
  // Sound is off here, so the record path is the only thing that can fail.
  EXPECT_THROW(openHostAudio(options(true, "", "/nonexistent-dir/x.wav"), clock), RecordingError);
}

TEST(ListAudioDevices, WritesALineEvenWithoutDevices) {
  const std::string listing = audioDeviceListing();
  EXPECT_FALSE(listing.empty());
  EXPECT_EQ(listing.back(), '\n');
}

// The ring between the program thread and the audio callback keeps every item, in
// order, while both sides run at once and the ring fills and drains.
TEST(SpscRing, HandsOverEveryItemInOrderBetweenTwoThreads) {
  // With room for so few items, 200,000 of them make the ring wrap round many times.
  SpscRing<std::uint64_t, 8> ring;
  constexpr std::uint64_t COUNT = 200'000;
  std::thread producer([&] {
    for (std::uint64_t i = 0; i < COUNT;) {
      // A full ring refuses the item, and the same number is tried again.
      if (ring.push(i)) ++i;
    }
  });
  std::uint64_t expected = 0;
  bool inOrder = true;
  while (expected < COUNT) {
    std::uint64_t item = 0;
    if (!ring.pop(item)) continue;
    // Gathered in a flag, because leaving the test from inside the loop would destroy a thread
    // that is not joined, which ends the program.
    inOrder = inOrder && item == expected;
    ++expected;
  }
  producer.join();
  EXPECT_TRUE(inOrder);
  std::uint64_t extra = 0;
  // Nothing may be left over: an item handed over twice would show up here.
  EXPECT_FALSE(ring.pop(extra));
}

}  // namespace
}  // namespace tonwick
