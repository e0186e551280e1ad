// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/echo_words.h"

#include <gtest/gtest.h>

#include <set>

#include "training/echo_judging.h"

namespace tonwick {
namespace {

TEST(EchoWords, KochGroupsAreTwoToSixOfTheChosenCharacters) {
  EchoWords words = EchoWords::kochGroups("KMRSU", 9);
  std::set<std::size_t> lengths;
  std::set<char> used;
  for (int i = 0; i < 500; ++i) {
    const std::optional<std::string> group = words.next();
    // Stops the test here if no group came, since the lines below dereference it.
    ASSERT_TRUE(group);
    lengths.insert(group->size());
    for (const char c : *group) {
      EXPECT_NE(std::string("KMRSU").find(c), std::string::npos) << *group;
      used.insert(c);
    }
  }
  // Equal sets show both that no other length occurs and that each of the five turns up within 500
  // groups.
  EXPECT_EQ(lengths, (std::set<std::size_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(used.size(), 5u);
}

TEST(EchoWords, AFilesWordsComeInOrderInCapitalsWithWhatCannotBeSentLeftOut) {
  // Line ends, tabs and runs of blanks all part words; "{}" leaves no empty word behind, and "k"
  // loses only its control character.
  EchoWords words = EchoWords::fileWords("cq de\r\n  Test\t{}  k\x1a");
  for (const char* expected : {"CQ", "DE", "TEST", "K"}) EXPECT_EQ(words.next(), std::optional<std::string>(expected));
  EXPECT_EQ(words.next(), std::nullopt);
  EXPECT_EQ(EchoWords::fileWords("").next(), std::nullopt);
}

TEST(EchoJudging, WordsRightAtTheFirstTryInTheEndAndTheCharactersKeyedWrong) {
  EXPECT_TRUE(echoMatches("PARIS", "PARIS"));
  EXPECT_FALSE(echoMatches("PARIS", "PARI"));
  EXPECT_FALSE(echoMatches("PARIS", ""));
  const EchoTally tally = tallyEcho({
      {"PARIS", {"PARIS"}},
      {"HSH", {"SSH", "HHH", "HSH"}},  // H keyed as S, then S keyed as H
      {"M", {"I", "I", "*"}},
      {"K", {}},  // sent, never keyed (Esc): not counted
  });
  // K has no tries, so three words count; PARIS and HSH end right, M never does.
  EXPECT_EQ(tally.words, 3);
  EXPECT_EQ(tally.rightAtFirstTry, 1);
  EXPECT_EQ(tally.rightInTheEnd, 2);
  ASSERT_EQ(tally.keyedWrong.size(), 3u);
  // Each wrong try counts against the character that was sent, so M's three tries give 3, and the
  // highest count comes first.
  EXPECT_EQ(tally.keyedWrong[0], (std::pair<char, int>{'M', 3}));
  EXPECT_EQ(tally.keyedWrong[1], (std::pair<char, int>{'H', 1}));
  EXPECT_EQ(tally.keyedWrong[2], (std::pair<char, int>{'S', 1}));
}

}  // namespace
}  // namespace tonwick
