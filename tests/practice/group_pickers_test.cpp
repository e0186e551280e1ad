// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/group_pickers.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::PracticeRig;
using testing::SECOND;

class GroupPickers : public ::testing::Test {
 protected:
  GroupPickers() { rig.platform.console.setTextWindow(5, 14); }

  // A pick can be the empty text, which adds nothing, so the result may be shorter than count.
  std::string picks(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += nextStringCharacter(rig.state);
    return text;
  }

  PracticeRig rig;
};

TEST_F(GroupPickers, RandomIndicesCoverTheChosenSetOnly) {
  for (const int setSize : {26, 65}) {
    PracticeRig fresh;
    fresh.platform.console.setTextWindow(5, 14);
    fresh.useRandomSource(static_cast<float>(setSize));
    std::set<int> seen;
    // With 65 indexes, the chance that 3000 even draws miss a given one is about e to the power of
    // -46, so the set can be expected to be complete. Its smallest and largest members and its
    // size together show that it holds exactly 0 to setSize - 1.
    for (int i = 0; i < 3000; ++i) seen.insert(nextRandomIndex(fresh.state));
    EXPECT_EQ(*seen.begin(), 0) << setSize;
    EXPECT_EQ(*seen.rbegin(), setSize - 1) << setSize;
    EXPECT_EQ(static_cast<int>(seen.size()), setSize) << setSize;
  }
}

TEST_F(GroupPickers, BlankAndWordGapBeforeTheSixthAndALineEndBeforeThe66th) {
  rig.useRandomSource(26);
  for (int i = 1; i <= 5; ++i) nextRandomIndex(rig.state);
  EXPECT_TRUE(rig.audio.tones().empty());
  // The picker only returns an index and prints no character itself, so any move of the printing
  // position comes from the gaps between groups.
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{5, 1}));

  nextRandomIndex(rig.state);               // the 6th
  EXPECT_EQ(rig.audio.tones().size(), 1u);  // the word gap
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{5, 2}));

  // Word gaps come before characters 6, 11 and so on up to 61, which makes 12 on this line of 13
  // groups. The gap before the 66th is the 13th tone, and there a line end takes the place of the
  // blank.
  for (int i = 7; i <= 65; ++i) nextRandomIndex(rig.state);
  EXPECT_EQ(rig.state.practice.groupsOnLine, 12);
  EXPECT_EQ(rig.platform.console.printingPosition().row, 5);
  nextRandomIndex(rig.state);  // the 66th
  EXPECT_EQ(rig.audio.tones().size(), 13u);
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{6, 1}));
  EXPECT_EQ(rig.state.practice.groupsOnLine, 0);
  EXPECT_EQ(rig.state.practice.groupChars, 1);
}

TEST_F(GroupPickers, KochWithTwoCharactersAlternatesStrictly) {
  rig.useStringSource("KM", false);
  const std::string sent = picks(40);
  // Excluding the last position leaves just one of the two, so no randomness remains.
  for (std::size_t i = 1; i < sent.size(); ++i) EXPECT_NE(sent[i], sent[i - 1]) << sent;
}

TEST_F(GroupPickers, RepeatGivesPairsThatAlternate) {
  rig.useStringSource("AB", true);
  const std::string sent = picks(40);
  for (std::size_t i = 0; i + 1 < sent.size(); i += 2) {
    EXPECT_EQ(sent[i], sent[i + 1]) << sent;
    // The last pair has no successor to compare with.
    if (i + 2 < sent.size()) {
      EXPECT_NE(sent[i + 1], sent[i + 2]) << sent;
    }
  }
}

TEST_F(GroupPickers, NoRepeatComparesPositionsNotCharacters) {
  rig.useStringSource("AAB", false);
  std::string sent;
  // Positions count from 1, so 0 stands for no pick yet and the first comparison holds for any
  // valid position.
  int previous = 0;
  for (int i = 0; i < 300; ++i) {
    sent += nextStringCharacter(rig.state);
    EXPECT_NE(rig.state.practice.lastPick, previous);
    previous = rig.state.practice.lastPick;
  }
  // Positions 1 and 2 both hold A, so going from one to the other is allowed and shows as "AA".
  EXPECT_NE(sent.find("AA"), std::string::npos) << sent;
  EXPECT_EQ(rig.state.practice.lastDoubledPick, 0);
}

// With a single position, excluding the last pick would leave nothing to choose from, so the
// character has to come again even without repeat.
TEST_F(GroupPickers, OneCharacterStringGivesThatCharacterOnly) {
  for (const bool repeat : {false, true}) {
    PracticeRig fresh;
    fresh.platform.console.setTextWindow(5, 14);
    fresh.useStringSource("Q", repeat);
    std::string sent;
    for (int i = 0; i < 12; ++i) sent += nextStringCharacter(fresh.state);
    EXPECT_EQ(sent, std::string(12, 'Q')) << repeat;
  }
}

TEST_F(GroupPickers, APositionBeyondTheStringGivesTheEmptyText) {
  rig.useStringSource("KM", false);
  rig.state.practice.pickCount = 3;  // a Koch count with more positions than characters
  bool emptySeen = false;
  // Once an empty text has been seen, the || skips further picks.
  for (int i = 0; i < 100; ++i) emptySeen = emptySeen || nextStringCharacter(rig.state).empty();
  EXPECT_TRUE(emptySeen);
}

// Both memories start empty in every run: a repeat run must not leave a position that the
// next run without repeat would exclude (with two positions, that would leave none).
TEST(GroupPickersAcrossRuns, EachRunStartsWithoutMemory) {
  PracticeRig rig;
  rig.useStringSource("AB", true);
  rig.clock.stopAt(10 * SECOND);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);
  // Makes sure that the first run really left a position behind; otherwise the second run would
  // prove nothing.
  ASSERT_NE(rig.state.practice.lastDoubledPick, 0);

  // Window and group counts go back to their start so that the second run's text begins on row 5,
  // which is rows()[4].
  rig.platform.console.resetTextWindow();
  rig.state.practice.groupChars = 0;
  rig.state.practice.groupsOnLine = 0;
  rig.useStringSource("AB", false);
  // Times are on the same clock as the first run, which stopped at 10 seconds, so this run has 15
  // seconds to send both letters.
  rig.clock.stopAt(25 * SECOND);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);
  const std::string sent = rig.rows()[4];
  EXPECT_NE(sent.find('A'), std::string::npos) << sent;
  EXPECT_NE(sent.find('B'), std::string::npos) << sent;
}

}  // namespace
}  // namespace tonwick
