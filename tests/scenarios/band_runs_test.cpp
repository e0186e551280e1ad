// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keying/morse_decoder.h"
#include "practice/practice_loop.h"
#include "practice/practice_screen.h"
#include "support/practice_rig.h"
#include "training/band_on_air.h"
#include "training/second_station.h"

namespace tonwick {
namespace {

using testing::PracticeRig;
using testing::SECOND;

const std::string TEXT = "PARIS CQ DE TEST K";

// A file run of the text at 20 wpm on the air with the given conditions.
std::vector<ScheduledTone> marksOfARun(const BandOptions& band, PracticeRig& rig) {
  rig.state.band = band;
  rig.state.settings.overallWpm = 20;
  rig.state.settings.characterWpm = 20;
  rig.useFile(TEXT + "\r\n");
  rig.runUntilDone([&] {
    setUpPracticeScreen(rig.state);
    const BandOnAir onAir(rig.state);
    runPractice(rig.state);
  });
  return rig.audio.audibleTones();
}

// What our own decoder reads from marks on the tone timeline.
std::string decoded(const SymbolTable& symbols, const std::vector<ScheduledTone>& marks, Nanos dit,
                    bool followsSender = true) {
  MorseDecoder decoder(symbols, dit, followsSender);
  for (const ScheduledTone& mark : marks) {
    decoder.keyDown(startOfFastTick(mark.startTick));
    decoder.keyUp(startOfFastTick(mark.endTick()));
  }
  std::string text = decoder.textBy(startOfFastTick(marks.back().endTick()) + 60 * SECOND);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(BandRuns, NoiseFadingASecondStationAndStaticLeaveTheWantedMarksWhereTheyWere) {
  PracticeRig clean;
  const std::vector<ScheduledTone> cleanMarks = marksOfARun({}, clean);
  for (const BandOptions& band : {BandOptions{20.0, false, false, false, false}, BandOptions{std::nullopt, true},
                                  BandOptions{std::nullopt, false, true}, BandOptions{std::nullopt, false, false, true},
                                  BandOptions{0.0, true, true, true, false}}) {
    PracticeRig rig;
    EXPECT_EQ(marksOfARun(band, rig), cleanMarks);
    // The conditions were on the air for the run and off again after it.
    ASSERT_EQ(rig.state.bandConditions.size(), 1u);
    const std::vector<float> samples = rig.audio.renderSamples(8000, 80);
    const std::vector<float> cleanSamples = clean.audio.renderSamples(8000, 80);
    EXPECT_NE(samples, cleanSamples);
  }
}

TEST(BandRuns, AHumanFistVariesEveryStepWithinItsBandsAndStillReadsAsTheText) {
  PracticeRig machine;
  const std::vector<ScheduledTone> even = marksOfARun({}, machine);
  PracticeRig rig;
  const std::vector<ScheduledTone> fisted = marksOfARun(BandOptions{std::nullopt, false, false, false, true}, rig);
  ASSERT_EQ(fisted.size(), even.size());
  int differing = 0;
  for (std::size_t i = 0; i < even.size(); ++i) {
    const double share = static_cast<double>(fisted[i].lengthTicks) / static_cast<double>(even[i].lengthTicks);
    // Dits 0.95-1.05, dahs 1.01-1.11, a fast tick of rounding either way.
    EXPECT_GT(share, 0.92) << i;
    EXPECT_LT(share, 1.14) << i;
    if (i > 0) {
      const double step = static_cast<double>(fisted[i].startTick - fisted[i - 1].startTick) /
                          static_cast<double>(even[i].startTick - even[i - 1].startTick);
      EXPECT_GT(step, 0.88) << i;
      EXPECT_LT(step, 1.14) << i;
      if (fisted[i].startTick - fisted[i - 1].startTick != even[i].startTick - even[i - 1].startTick) ++differing;
    }
  }
  EXPECT_GT(differing, static_cast<int>(even.size()) / 2);
  const Nanos dit = 60'000'000;  // 20 wpm
  EXPECT_EQ(decoded(rig.state.symbols, fisted, dit), TEXT);
  EXPECT_FALSE(rig.state.fist) << "the fist leaves with the run";
}

TEST(BandRuns, AGivenSeedDrawsTheBandInsteadOfTheClock) {
  BandOptions band{20.0, false, true, false, true};
  band.seed = 6;
  PracticeRig rig;
  rig.clock.advance(1'234'567'891);
  const std::vector<ScheduledTone> fisted = marksOfARun(band, rig);
  ASSERT_EQ(rig.state.bandConditions.size(), 1u);
  const BandConditionsSettings& settings = rig.state.bandConditions[0]->settings();
  EXPECT_EQ(settings.seed, 6u);
  const SecondStationPlan plan = secondStationOfRun(rig.state.symbols, 6);
  ASSERT_TRUE(settings.secondStation);
  EXPECT_EQ(settings.secondStation->offsetHz, plan.station.offsetHz);
  EXPECT_EQ(settings.secondStation->marks.size(), plan.station.marks.size());
  // The fist too: a run at another time with the same seed keys the same lengths.
  PracticeRig again;
  const std::vector<ScheduledTone> fistedAgain = marksOfARun(band, again);
  ASSERT_EQ(fistedAgain.size(), fisted.size());
  for (std::size_t i = 0; i < fisted.size(); ++i)
    EXPECT_EQ(fistedAgain[i].lengthTicks, fisted[i].lengthTicks) << i;
}

TEST(BandRuns, TheSecondStationSendsItsOwnTextInMorse) {
  PracticeRig rig;
  const SecondStationPlan plan = planSecondStation(rig.state.symbols, 77);
  EXPECT_GE(plan.station.offsetHz * plan.station.offsetHz, 100 * 100);
  EXPECT_LE(plan.station.offsetHz * plan.station.offsetHz, 600 * 600);
  std::vector<ScheduledTone> marks;
  // Its first over, as marks on the timeline.
  const std::string firstOver = plan.text.substr(0, plan.text.find(" / "));
  for (const QrmMark& mark : plan.station.marks) {
    if (!marks.empty() && mark.startSeconds - startOfFastTick(marks.back().endTick()) / 1e9 > 1.5) break;
    marks.push_back(ScheduledTone{700, fastTickAt(static_cast<Nanos>(mark.startSeconds * 1e9)),
                                  fastTickAt(static_cast<Nanos>(mark.endSeconds * 1e9)) -
                                      fastTickAt(static_cast<Nanos>(mark.startSeconds * 1e9))});
  }
  // Read at the station's own speed, as a listener tuned to it who knows that speed. The
  // letters, not the word spaces, are what is compared: the decoder learns where a word
  // space begins from the gaps it has heard, and a one-letter word at the very start of
  // the over ("R R ...") comes before it has heard any.
  const auto letters = [](std::string text) {
    std::erase(text, ' ');
    return text;
  };
  EXPECT_EQ(letters(decoded(rig.state.symbols, marks, static_cast<Nanos>(1.2e9 / plan.wpm), false)),
            letters(firstOver));
}

}  // namespace
}  // namespace tonwick
