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
// to a raw file, so a test sees exactly what a sound card would have played; the idle
// time while the device is dropped leaves nothing in it.
class FilePcm {
 public:
  FilePcm()
      : path_(std::filesystem::temp_directory_path() /
              ("tonwick-alsa-" + std::to_string(getpid()) + "-" + std::to_string(next_++) + ".raw")) {}
  ~FilePcm() { std::filesystem::remove(path_); }
  FilePcm(const FilePcm&) = delete;
  FilePcm& operator=(const FilePcm&) = delete;

  std::string name() const { return "file:FILE=" + path_.string() + ",FORMAT=raw"; }
  // The runs of sound and of silence in what the device was given.
  std::vector<SampleRun> runs() const {
    std::ifstream file(path_, std::ios::binary);
    std::vector<SampleRun> runs;
    for (float sample; file.read(reinterpret_cast<char*>(&sample), sizeof sample);) {
      const bool sound = sample != 0.0f;
      if (runs.empty() || runs.back().sound != sound) runs.push_back({sound, 0});
      ++runs.back().length;
    }
    return runs;
  }

 private:
  static inline int next_ = 0;
  std::filesystem::path path_;
};

std::vector<std::int64_t> markLengths(const std::vector<SampleRun>& runs) {
  std::vector<std::int64_t> marks;
  for (const SampleRun& run : runs) {
    if (run.sound) marks.push_back(run.length);
  }
  return marks;
}

TEST(AlsaAudioOutput, PlaysOnARealPcmAndRestartsAfterIdleWithoutLosingAToneStart) {
  FilePcm pcm;
  SleepingClock clock;
  NoKeys keys;
  Keyboard keyboard(keys, clock);
  constexpr float MARK_UNITS = 1.0f;  // 33 fast ticks, 2719 samples at 48 kHz
  constexpr int BURSTS = 3;
  int sampleRateHz = 0;
  Nanos took = 0;
  {
    AlsaAudioOutput alsa(clock, pcm.name(), 80);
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
  const std::vector<SampleRun> runs = pcm.runs();
  std::int64_t samplesWritten = 0;
  for (const SampleRun& run : runs) samplesWritten += run.length;

  ASSERT_EQ(sampleRateHz, 48000);
  // The writer keeps pace with the clock even on a device that takes samples at once.
  EXPECT_GE(took, BURSTS * (4 * 56'000'000LL + 300'000'000LL));
  // The idle time is not in the file: the device was dropped and prepared again.
  const double writtenSeconds = static_cast<double>(samplesWritten) / sampleRateHz;
  EXPECT_LT(writtenSeconds, static_cast<double>(took) / 1e9 - BURSTS * 0.2) << writtenSeconds << " s written";

  const std::vector<std::int64_t> marks = markLengths(runs);
  // Every mark whole, the first of each burst too: 33 fast ticks at 48 kHz.
  const double markSamples = 33.0 * TIMER_PERIODS_PER_FAST_TICK * sampleRateHz / TIMER_CLOCK_HZ;
  ASSERT_EQ(marks.size(), static_cast<std::size_t>(2 * BURSTS));
  for (std::int64_t length : marks) EXPECT_LE(std::fabs(static_cast<double>(length) - markSamples), 1.0);
  // Each burst begins with silence before its first mark.
  ASSERT_FALSE(runs.empty());
  EXPECT_FALSE(runs.front().sound);
}

// The hand key on the keying buffer: a press is a long tone cut at the release, as the
// oscillator requests it. Every press of each pace is one tone as long as it was held:
// started and cut one lead after the key, both alike, also the first press, whose device
// starts from silence.
TEST(AlsaAudioOutput, KeyingSoundsEveryPressForAsLongAsItIsHeld) {
  struct Pace {
    const char* name;
    Nanos holdNanos;
    Nanos everyNanos;
    int presses;
  };
  const Pace paces[] = {
      {"100 ms every 500 ms", 100'000'000, 500'000'000, 5},
      {"60 ms every 120 ms", 60'000'000, 120'000'000, 10},
      {"a 40 wpm dit, 30 ms every 60 ms", 30'000'000, 60'000'000, 10},
  };
  for (const Pace& pace : paces) {
    FilePcm pcm;
    SleepingClock clock;
    NoKeys keys;
    Keyboard keyboard(keys, clock);
    int sampleRateHz = 0;
    // As held: from the key-down request to the key-up one, whenever this thread got to them.
    std::vector<Nanos> held;
    {
      AlsaAudioOutput alsa(clock, pcm.name(), 80);
      sampleRateHz = alsa.sampleRateHz();
      alsa.setLatencyMode(LatencyMode::Keying);
      ToneService tone(clock, alsa, keyboard);
      const Nanos start = clock.now();
      for (int press = 0; press < pace.presses; ++press) {
        const Nanos down = start + press * pace.everyNanos;
        clock.waitUntil(down);
        const Nanos pressed = clock.now();
        tone.requestTone(750, 0);
        tone.requestTone(750, 200);
        clock.waitUntil(down + pace.holdNanos);
        held.push_back(clock.now() - pressed);
        tone.requestTone(750, 0);
      }
      tone.waitUntilSilent();
      clock.waitUntil(clock.now() + 100'000'000);
    }
    const std::vector<std::int64_t> marks = markLengths(pcm.runs());
    ASSERT_EQ(marks.size(), static_cast<std::size_t>(pace.presses)) << pace.name;
    for (std::size_t i = 0; i < marks.size(); ++i) {
      const double heldMs = static_cast<double>(held[i]) / 1e6;
      const double soundedMs = 1000.0 * static_cast<double>(marks[i]) / sampleRateHz;
      EXPECT_NEAR(soundedMs, heldMs, 5.0) << pace.name << ", press " << i;
    }
  }
}

// The heard timeline runs on with the clock while nothing plays, in either mode, so that
// whatever times the key from it reads the time as it passes.
TEST(AlsaAudioOutput, TheHeardTimelineRunsOnTheClockWhileNothingPlays) {
  for (const LatencyMode mode : {LatencyMode::WriteAhead, LatencyMode::Keying}) {
    FilePcm pcm;
    SleepingClock clock;
    NoKeys keys;
    Keyboard keyboard(keys, clock);
    AlsaAudioOutput alsa(clock, pcm.name(), 80);
    alsa.setLatencyMode(mode);
    ToneService tone(clock, alsa, keyboard);
    tone.requestTone(750, 1.0f);
    tone.waitUntilSilent();
    const Nanos heardAtSilence = alsa.timelineNow();
    const Nanos silenceStart = clock.now();
    for (const Nanos after : {400'000'000LL, 720'000'000LL, 1'200'000'000LL}) {
      clock.waitUntil(silenceStart + after);
      const Nanos passed = clock.now() - silenceStart;
      const Nanos heardPassed = alsa.timelineNow() - heardAtSilence;
      EXPECT_NEAR(static_cast<double>(heardPassed) / 1e6, static_cast<double>(passed) / 1e6, 5.0)
          << (mode == LatencyMode::Keying ? "keying" : "written ahead") << ", " << after / 1'000'000
          << " ms into the silence";
    }
  }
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
