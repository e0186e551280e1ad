// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/alsa_audio_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "platform/host/time/sleeping_clock.h"
#include "platform/keys/keyboard.h"
#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {

class NoKeys final : public KeyInput {
 public:
  std::optional<KeyPress> readKey() override { return std::nullopt; }
};

struct SampleRun {
  bool sound = false;
  std::int64_t length = 0;
};

// ALSA's file PCM (from its stock configuration) writes every sample the device is given
// to a raw file, so the test sees exactly what a sound card would have played; the idle
// time while the device is dropped leaves nothing in it.
TEST(AlsaAudioOutput, PlaysOnARealPcmAndRestartsAfterIdleWithoutLosingAToneStart) {
  const auto path =
      std::filesystem::temp_directory_path() / ("tonwick-alsa-" + std::to_string(getpid()) + ".raw");
  SleepingClock clock;
  NoKeys keys;
  Keyboard keyboard(keys, clock);
  constexpr float MARK_UNITS = 1.0f;  // 33 fast ticks, 2719 samples at 48 kHz
  constexpr int BURSTS = 3;
  int sampleRateHz = 0;
  Nanos took = 0;
  {
    AlsaAudioOutput alsa(clock, "file:FILE=" + path.string() + ",FORMAT=raw", 80);
    sampleRateHz = alsa.sampleRateHz();
    EXPECT_TRUE(alsa.stoppedReason().empty());
    ToneService tone(clock, alsa, keyboard);
    const Nanos start = clock.now();
    for (int burst = 0; burst < BURSTS; ++burst) {
      // Two marks back to back in time, then silence long enough for the device to be dropped.
      tone.requestTone(750, MARK_UNITS);
      tone.requestTone(SILENT_HZ, MARK_UNITS);
      tone.requestTone(750, MARK_UNITS);
      tone.requestTone(SILENT_HZ, MARK_UNITS);
      tone.waitUntilSilent();
      clock.waitUntil(clock.now() + 300'000'000);
    }
    took = clock.now() - start;
  }
  std::ifstream file(path, std::ios::binary);
  std::vector<float> samples;
  for (float sample; file.read(reinterpret_cast<char*>(&sample), sizeof sample);) samples.push_back(sample);
  std::filesystem::remove(path);

  ASSERT_EQ(sampleRateHz, 48000);
  // The writer keeps pace with the clock even on a device that takes samples at once.
  EXPECT_GE(took, BURSTS * (4 * 56'000'000LL + 300'000'000LL));
  // The idle time is not in the file: the device was dropped and prepared again.
  const double writtenSeconds = static_cast<double>(samples.size()) / sampleRateHz;
  EXPECT_LT(writtenSeconds, static_cast<double>(took) / 1e9 - BURSTS * 0.2) << writtenSeconds << " s written";

  std::vector<SampleRun> runs;
  for (float s : samples) {
    const bool sound = s != 0.0f;
    if (runs.empty() || runs.back().sound != sound) runs.push_back({sound, 0});
    ++runs.back().length;
  }
  std::vector<std::int64_t> marks;
  for (const SampleRun& run : runs) {
    if (run.sound) marks.push_back(run.length);
  }
  // Every mark whole, the first of each burst too: 33 fast ticks at 48 kHz.
  const double markSamples = 33.0 * TIMER_PERIODS_PER_FAST_TICK * sampleRateHz / TIMER_CLOCK_HZ;
  ASSERT_EQ(marks.size(), static_cast<std::size_t>(2 * BURSTS));
  for (std::int64_t length : marks) EXPECT_LE(std::fabs(static_cast<double>(length) - markSamples), 1.0);
  // Each burst begins with silence before its first mark.
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.front().sound);
}

TEST(AlsaAudioOutput, AnUnknownPcmIsRefusedWithItsName) {
  SleepingClock clock;
  try {
    AlsaAudioOutput alsa(clock, "no-such-pcm-anywhere", 80);
    FAIL() << "opened";
  } catch (const AudioUnavailable& problem) {
    EXPECT_NE(std::string(problem.what()).find("no-such-pcm-anywhere"), std::string::npos) << problem.what();
  }
}

}  // namespace
}  // namespace tonwick
