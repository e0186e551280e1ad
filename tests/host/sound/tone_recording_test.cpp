// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/sound/recording_audio_output.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {

// A low rate keeps ten minutes of sound small; 750 Hz never falls on a zero sample at it.
constexpr int RATE_HZ = 8000;
constexpr int MARK_HZ = 750;

std::string temporaryPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() / ("tonwick-" + std::to_string(getpid()) + "-" + name))
      .string();
}

std::vector<float> readSamples(const std::string& path, SF_INFO& info) {
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) return {};
  std::vector<float> samples(static_cast<std::size_t>(info.frames));
  sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  return samples;
}

// Runs of sound and of silence, in samples, as a listener measuring the file would find them.
struct SampleRun {
  bool sound;
  std::int64_t length;
};
std::vector<SampleRun> runsOf(const std::vector<float>& samples) {
  std::vector<SampleRun> runs;
  for (float s : samples) {
    const bool sound = s != 0.0f;
    if (runs.empty() || runs.back().sound != sound) runs.push_back({sound, 0});
    ++runs.back().length;
  }
  return runs;
}

double exactSamples(FastTicks ticks) {
  return static_cast<double>(ticks) * TIMER_PERIODS_PER_FAST_TICK * RATE_HZ / TIMER_CLOCK_HZ;
}

// A scripted sequence played through the tone service on virtual time and recorded:
// every mark and gap in the file lies within one sample of its exact length, and so
// does the whole file after ten minutes.
TEST(ToneRecording, MarksAndGapsAreExactToOneSampleOverTenMinutes) {
  const std::string path = temporaryPath("marks.wav");
  SimClock clock;
  SimKeyInput keys(clock);
  auto sim = std::make_unique<SimAudioOutput>(clock);
  SimAudioOutput& played = *sim;
  std::vector<ScheduledTone> heard;
  {
    RecordingAudioOutput recorder(std::move(sim), path, RATE_HZ, 80);
    Keyboard keyboard(keys, clock);
    ToneService tone(clock, recorder, keyboard);
    // Dits, dahs and the three gaps at a few speeds, with a zero cut now and then.
    const float marks[] = {1.0f, 3.0f, 0.5f, 1.5f, 0.25f, 2.2f};
    const float gaps[] = {1.0f, 3.0f, 7.0f, 0.7f, 1.0625f};
    for (int i = 0; clock.now() < 600'000'000'000; ++i) {
      tone.requestTone(MARK_HZ, marks[i % 6]);
      if (i % 97 == 0) tone.requestTone(MARK_HZ, 0);  // cut the mark just queued
      tone.requestTone(SILENT_HZ, gaps[i % 5]);
    }
    tone.waitUntilSilent();
    heard = played.tones();
  }
  SF_INFO info{};
  const std::vector<float> samples = readSamples(path, info);
  std::filesystem::remove(path);
  ASSERT_EQ(info.samplerate, RATE_HZ);
  ASSERT_EQ(info.channels, 1);

  // The expected runs: leading silence, then the tones, merging silences that follow
  // one another (a cut mark leaves its gap behind another gap).
  std::vector<std::pair<bool, FastTicks>> expected{{false, heard.front().startTick}};
  FastTicks endSoFar = heard.front().startTick;
  for (const ScheduledTone& t : heard) {
    ASSERT_EQ(t.startTick, endSoFar) << "tones must lie back to back";
    endSoFar = t.endTick();
    const bool sound = t.frequencyHz != SILENT_HZ;
    if (expected.back().first == sound) {
      expected.back().second += t.lengthTicks;
    } else {
      expected.push_back({sound, t.lengthTicks});
    }
  }
  const std::vector<SampleRun> runs = runsOf(samples);
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t k = 0; k < runs.size(); ++k) {
    ASSERT_EQ(runs[k].sound, expected[k].first) << "run " << k;
    ASSERT_LE(std::abs(static_cast<double>(runs[k].length) - exactSamples(expected[k].second)), 1.0)
        << "run " << k << " of " << expected[k].second << " ticks";
  }
  const FastTicks totalTicks = heard.back().endTick();
  EXPECT_GT(totalTicks, fastTickAt(600'000'000'000));
  EXPECT_LE(std::abs(static_cast<double>(samples.size()) - exactSamples(totalTicks)), 1.0);
}

TEST(ToneRecording, TheFileNameChoosesTheFormat) {
  struct Case {
    const char* name;
    int majorFormat;
  };
  for (const Case& c : {Case{"take.wav", SF_FORMAT_WAV}, Case{"take.flac", SF_FORMAT_FLAC},
                        Case{"take.ogg", SF_FORMAT_OGG}}) {
    const std::string path = temporaryPath(c.name);
    {
      SimClock clock;
      SimKeyInput keys(clock);
      RecordingAudioOutput recorder(std::make_unique<SimAudioOutput>(clock), path, RATE_HZ, 80);
      Keyboard keyboard(keys, clock);
      ToneService tone(clock, recorder, keyboard);
      tone.requestTone(MARK_HZ, 2);
      tone.waitUntilSilent();
    }
    SF_INFO info{};
    const std::vector<float> samples = readSamples(path, info);
    std::filesystem::remove(path);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, c.majorFormat) << c.name;
    float peak = 0.0f;
    for (float s : samples) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.5f) << c.name;
  }
}

TEST(ToneRecording, AnUnknownExtensionOrAnUnwritablePlaceIsRefusedAtOnce) {
  SimClock clock;
  EXPECT_THROW(
      RecordingAudioOutput(std::make_unique<SimAudioOutput>(clock), temporaryPath("take.xyz"), RATE_HZ, 80),
      RecordingError);
  EXPECT_THROW(
      RecordingAudioOutput(std::make_unique<SimAudioOutput>(clock), "/nonexistent-dir/take.wav", RATE_HZ, 80),
      RecordingError);
}

// What is neither a new file nor a regular one: refused with the reason before anything
// waits on it (a named pipe without a reader would block an ordinary open for ever).
TEST(ToneRecording, OnlyANewOrRegularFileIsRecordedTo) {
  SimClock clock;
  const std::string pipe = temporaryPath("pipe.wav");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string folder = temporaryPath("folder.wav");
  std::filesystem::create_directory(folder);
  const std::string device = temporaryPath("device.wav");
  std::filesystem::create_symlink("/dev/null", device);
  struct Case {
    std::string path;
    std::string message;
  };
  for (const Case& c : {Case{pipe, "cannot record to " + pipe + ": not a regular file"},
                        Case{device, "cannot record to " + device + ": not a regular file"},
                        Case{folder, "cannot record to " + folder + ": Is a directory"},
                        Case{"/nonexistent-dir/take.wav",
                             "cannot record to /nonexistent-dir/take.wav: No such file or directory"}}) {
    const auto start = std::chrono::steady_clock::now();
    try {
      RecordingAudioOutput(std::make_unique<SimAudioOutput>(clock), c.path, RATE_HZ, 80);
      ADD_FAILURE() << c.path << " was taken";
    } catch (const RecordingError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.path;
  }
  for (const std::string& made : {pipe, folder, device}) std::filesystem::remove(made);

  // A regular file that is there already is recorded over, from its start.
  const std::string old = temporaryPath("old.wav");
  { std::ofstream(old) << std::string(100000, 'x'); }
  {
    RecordingAudioOutput recorder(std::make_unique<SimAudioOutput>(clock), old, RATE_HZ, 80);
    recorder.finish();
    EXPECT_EQ(recorder.failure(), "");
  }
  SF_INFO info{};
  readSamples(old, info);
  std::filesystem::remove(old);
  EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_WAV);
}

}  // namespace
}  // namespace tonwick
