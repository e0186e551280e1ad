// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/sound/band_conditions.h"
#include "platform/sound/tone_service.h"

namespace tonwick {
namespace {

// Checks that tones scheduled in fast ticks come out as the right samples at 48000 Hz, about 82
// samples to a tick. A test queues tones with play, turns tick times into sample numbers with
// sampleOf, and reads a stretch of sound back by its absolute sample number, often reduced to its
// loudest level. The checks of a mark's shape scale by the measured peak instead of a fixed
// amplitude. Renderers are built inside the tests, so no tones carry over from one test to the
// next.
constexpr int RATE_HZ = 48000;

// The vector's size is what tells the renderer how many samples to fill, so it must be sized
// before the call.
std::vector<float> render(const ToneRenderer& renderer, std::int64_t first, std::size_t count) {
  std::vector<float> samples(count);
  renderer.render(first, samples);
  return samples;
}

// Takes the size without the sign, so troughs count like crests. An empty vector gives 0, the same
// as silence.
float peak(const std::vector<float>& samples) {
  float most = 0.0f;
  for (float s : samples) most = std::max(most, std::abs(s));
  return most;
}

// Away from the rise and fall every sample is the sine at mid-sample, counted from the
// mark's start, over every phase a frequency takes, to far below a 24-bit step: for one
// frequency alone, and for marks of several held at once, whose sine the renderer may
// have worked out for another of them.
TEST(ToneRenderer, TheSteadyPartOfAMarkIsTheSineAtEverySample) {
  // At 48000 Hz the mid-sample phases of 750 Hz repeat after 64 samples, but those of 997 Hz only
  // after 48000. A mark of over 80000 samples therefore passes through all of them even with its
  // ends left out.
  const std::vector<std::vector<int>> cases = {
      {750}, {997}, {2311}, {23999}, {750, 900, 750}, {733, 750}, {800, 800, 997, 800}};
  for (const std::vector<int>& frequencies : cases) {
    ToneRenderer renderer(RATE_HZ, 100);
    // Each mark 1000 fast ticks (1.7 s) long, then 100 of silence.
    constexpr int MARK_TICKS = 1000, GAP_TICKS = 100;
    // All marks are queued before the first is rendered, so that the renderer holds them together.
    // The second loop walks the same start ticks again.
    FastTicks start = 0;
    for (const int frequencyHz : frequencies) {
      renderer.play({frequencyHz, start, MARK_TICKS});
      renderer.play({SILENT_HZ, start + MARK_TICKS, GAP_TICKS});
      start += MARK_TICKS + GAP_TICKS;
    }
    start = 0;
    for (const int frequencyHz : frequencies) {
      const std::int64_t first = renderer.sampleOf(start);
      const std::int64_t length = renderer.sampleOf(start + MARK_TICKS) - first;
      const std::vector<float> samples = render(renderer, first, static_cast<std::size_t>(length));
      std::vector<double> expected(samples.size());
      double expectedPeak = 0.0;
      for (std::size_t n = 0; n < samples.size(); ++n) {
        // This is sin(2π · f · (n + 0.5) / rate) with the half sample multiplied out. n restarts
        // at 0 for each mark, so the phase must not depend on where the mark lies in time.
        expected[n] =
            std::sin(std::numbers::pi * frequencyHz * (2.0 * static_cast<double>(n) + 1.0) / RATE_HZ);
        expectedPeak = std::max(expectedPeak, std::abs(expected[n]));
      }
      // The sampled sine need not reach 1: at 750 Hz the sample nearest the crest is sin(31π/64),
      // about 0.9988. Dividing by the expected peak keeps that shortfall out of the amplitude.
      const double amplitude = peak(samples) / expectedPeak;
      double worst = 0.0;
      // Leaves out 1000 samples at each end, well clear of a rise or fall of about 192. Adding to
      // n, not subtracting from the unsigned size, keeps a short mark from wrapping round.
      for (std::size_t n = 1000; n + 1000 < samples.size(); ++n)
        worst = std::max(worst, std::abs(samples[n] / amplitude - expected[n]));
      EXPECT_LT(worst, 1e-6) << frequencyHz << " Hz, the mark from tick " << start;
      start += MARK_TICKS + GAP_TICKS;
    }
  }
}

TEST(ToneRenderer, SilentAndUncarriableFrequenciesRenderAsSilence) {
  struct Case {
    int frequencyHz;
    bool audible;
  };
  // Half the sample rate, 24000 Hz, is the limit a sampled signal can carry: 23999 must still
  // sound, while 24000 itself must not.
  const Case cases[] = {{750, true}, {23999, true}, {24000, false}, {30000, false}, {SILENT_HZ, false}};
  for (const Case& c : cases) {
    ToneRenderer renderer(RATE_HZ, 100);
    renderer.play({c.frequencyHz, 0, 100});
    EXPECT_EQ(peak(render(renderer, 0, 8000)) > 0.1f, c.audible) << c.frequencyHz << " Hz";
  }
}

// The mark covers ticks 10 up to but not including 43, and its samples are the half-open range
// from start to end. The extra 100 samples rendered show that nothing sounds past the end.
TEST(ToneRenderer, AMarkFillsExactlyTheSamplesOfItsTicksAndRisesAndFallsSmoothly) {
  ToneRenderer renderer(RATE_HZ, 100);
  const ScheduledTone mark{750, 10, 33};
  renderer.play(mark);
  const std::int64_t start = renderer.sampleOf(mark.startTick);
  const std::int64_t end = renderer.sampleOf(mark.endTick());
  const std::vector<float> samples = render(renderer, 0, static_cast<std::size_t>(end + 100));
  for (std::int64_t s = 0; s < static_cast<std::int64_t>(samples.size()); ++s) {
    // Demanding a nonzero value at each sample works because 750 Hz at mid-sample is
    // sin(π(2n+1)/64), and an odd number over 64 never lands on a zero crossing.
    ASSERT_EQ(samples[s] != 0.0f, s >= start && s < end) << "sample " << s;
  }
  // The rise: tiny at first, full after the edge, and never a jump larger than the
  // sine's own steepest step at full level.
  EXPECT_LT(std::abs(samples[start]), 0.001f);
  const float full = peak(std::vector<float>(samples.begin() + start, samples.end()));
  const std::int64_t edge = renderer.edgeSamples();
  EXPECT_NEAR(edge, 192, 1);  // 4 ms
  float steepest = 0.0f;
  for (std::size_t s = 1; s < samples.size(); ++s)
    steepest = std::max(steepest, std::abs(samples[s] - samples[s - 1]));
  // A sine of amplitude A moves at most A · 2πf / rate per sample, here about 0.098 of full level.
  // The 1 % margin also covers the measured peak lying slightly below the true amplitude.
  EXPECT_LE(steepest, full * 2.0f * std::numbers::pi_v<float> * 750 / RATE_HZ * 1.01f);
  // A quarter of the edge is 48 samples. A straight-line rise would already be near 0.25 of full
  // level there, so the limit of 0.2 demands a gentler start.
  EXPECT_LT(peak(std::vector<float>(samples.begin() + start, samples.begin() + start + edge / 4)),
            0.2f * full);
  EXPECT_LT(peak(std::vector<float>(samples.begin() + end - edge / 4, samples.begin() + end)), 0.2f * full);
}

// Pieces of 333 samples cut across rises, falls and gaps, and the last holds only 8. Exact
// equality means a sample depends on its number alone, not on how earlier calls divided the range.
TEST(ToneRenderer, AnyRangeRendersTheSameAsTheWhole) {
  ToneRenderer renderer(RATE_HZ, 70);
  renderer.play({750, 1, 33});
  renderer.play({SILENT_HZ, 34, 33});
  renderer.play({900, 67, 20});
  const std::vector<float> whole = render(renderer, 0, 8000);
  std::vector<float> pieces;
  for (std::int64_t first = 0; first < 8000; first += 333) {
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(333, 8000 - first));
    const std::vector<float> piece = render(renderer, first, count);
    pieces.insert(pieces.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(pieces, whole);
}

// Both stretches reach past tick 80, so the comparison covers the shared end as well as the join
// at tick 40, where no fall and rise may appear.
TEST(ToneRenderer, BackToBackTonesOfOnePitchSoundAsOneMarkWithoutADip) {
  ToneRenderer joined(RATE_HZ, 100);
  joined.play({750, 0, 40});
  joined.play({750, 40, 40});
  ToneRenderer single(RATE_HZ, 100);
  single.play({750, 0, 80});
  EXPECT_EQ(render(joined, 0, 7000), render(single, 0, 7000));
}

TEST(ToneRenderer, VolumeScalesTheAmplitude) {
  ToneRenderer loud(RATE_HZ, 100);
  ToneRenderer half(RATE_HZ, 50);
  ToneRenderer mute(RATE_HZ, 0);
  for (ToneRenderer* r : {&loud, &half, &mute}) r->play({750, 0, 100});
  const float loudPeak = peak(render(loud, 0, 8000));
  EXPECT_GT(loudPeak, 0.5f);
  EXPECT_LE(loudPeak, 1.0f);
  EXPECT_NEAR(peak(render(half, 0, 8000)), loudPeak / 2, 1e-6);
  EXPECT_EQ(peak(render(mute, 0, 8000)), 0.0f);
}

// The fall has to finish at the cut, not begin there: the last sample before it is tiny but not
// zero, and the next is silent. The 20000 samples run past tick 120, so a later mark that survived
// would show.
TEST(ToneRenderer, ACutEndsTheMarkWithAFallAndDropsWhatFollows) {
  ToneRenderer renderer(RATE_HZ, 100);
  renderer.play({750, 0, 100});
  renderer.play({SILENT_HZ, 100, 10});
  renderer.play({750, 110, 10});
  renderer.cutFrom(50);
  const std::int64_t cut = renderer.sampleOf(50);
  const std::vector<float> samples = render(renderer, 0, 20000);
  EXPECT_NE(samples[cut - 1], 0.0f);
  EXPECT_LT(std::abs(samples[cut - 1]), 0.001f);
  EXPECT_EQ(peak(std::vector<float>(samples.begin() + cut, samples.end())), 0.0f);
}

TEST(ToneRenderer, ForgottenTonesLeaveLaterSamplesAlone) {
  ToneRenderer renderer(RATE_HZ, 100);
  renderer.play({750, 0, 10});
  renderer.play({SILENT_HZ, 10, 10});
  renderer.play({750, 20, 10});
  const std::int64_t from = renderer.sampleOf(20);
  const std::vector<float> before = render(renderer, from, 1000);
  renderer.forgetBefore(from);
  EXPECT_EQ(render(renderer, from, 1000), before);
  // These samples belonged to the first mark, so silence here shows that its tone was really
  // dropped.
  EXPECT_EQ(render(renderer, 0, 10), std::vector<float>(10, 0.0f));
}

TEST(ToneRenderer, SoundFromFindsTheFirstSoundingSampleAtOrAfterOne) {
  ToneRenderer renderer(RATE_HZ, 100);
  renderer.play({SILENT_HZ, 10, 20});
  renderer.play({750, 30, 20});
  renderer.play({SILENT_HZ, 50, 10});
  const std::int64_t markStart = renderer.sampleOf(30);
  const std::int64_t markEnd = renderer.sampleOf(50);
  EXPECT_EQ(renderer.soundFrom(0), markStart) << "silence before the mark is skipped";
  EXPECT_EQ(renderer.soundFrom(markStart + 7), markStart + 7) << "inside the mark: that sample";
  EXPECT_EQ(renderer.soundFrom(markEnd), std::nullopt) << "only silence after the mark";
  EXPECT_EQ(render(renderer, markStart - 1, 1)[0], 0.0f);
  EXPECT_NE(render(renderer, markStart, 1)[0], 0.0f) << "the mark sounds from that sample";
}

// An output writes zeros without rendering where this says so: it must never say so of
// a range holding a sounding sample, nor while a band's conditions add their noise.
TEST(ToneRenderer, RendersSilenceOnlyWhereEverySampleRendersAsZero) {
  ToneRenderer renderer(RATE_HZ, 100);
  renderer.play({750, 30, 20});
  renderer.play({SILENT_HZ, 50, 10});
  renderer.play({750, 60, 10});
  // Shortens the second mark from ticks 60–70 to 60–65, so the ranges below also meet a fall made
  // by a cut.
  renderer.cutFrom(65);
  const std::int64_t end = renderer.sampleOf(80);
  for (std::int64_t first = 0; first < end; first += 97) {
    for (const std::int64_t count : {std::int64_t{1}, std::int64_t{240}, std::int64_t{1024}}) {
      const bool zeros = peak(render(renderer, first, static_cast<std::size_t>(count))) == 0.0f;
      // The promise runs one way: a claim of silence must be true, but a quiet range may go
      // unclaimed. The checks after the loop name the ranges where the claim is required.
      EXPECT_TRUE(zeros || !renderer.rendersSilence(first, count)) << first << " +" << count;
    }
  }
  EXPECT_TRUE(renderer.rendersSilence(0, renderer.sampleOf(30))) << "before the first mark";
  EXPECT_TRUE(renderer.rendersSilence(renderer.sampleOf(65), 48000)) << "after the cut";
  EXPECT_FALSE(renderer.rendersSilence(renderer.sampleOf(30) - 1, 2)) << "the mark's first sample";
  BandConditionsSettings noisy;
  noisy.snrDb = 10.0;
  const BandConditions band(noisy);
  renderer.setBandConditions(&band);
  ASSERT_GT(peak(render(renderer, 0, 1024)), 0.0f);
  EXPECT_FALSE(renderer.rendersSilence(0, 1024)) << "the band's noise sounds in silence";
  // The band is declared after the renderer and so is destroyed first; clearing the pointer keeps
  // the renderer from being left with its address.
  renderer.setBandConditions(nullptr);
}

// The two bounds together pin the smallest tick that qualifies. For sample 0 the tick before it
// must map to a negative sample.
TEST(FirstFastTickFrom, FindsTheTickThatBeginsAtOrAfterASample) {
  for (std::int64_t sample : {0, 1, 81, 82, 83, 1'000'000, 123'456'789}) {
    const FastTicks tick = firstFastTickFrom(sample, RATE_HZ);
    EXPECT_GE(sampleOfFastTick(tick, RATE_HZ), sample) << sample;
    EXPECT_LT(sampleOfFastTick(tick - 1, RATE_HZ), sample) << sample;
  }
}

}  // namespace
}  // namespace tonwick
