// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/practice_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::PracticeRig;
using testing::SECOND;
using testing::SimRig;

// Lengths in fast ticks at 5 and 15 wpm with weights 1 3 1 3 7 (the player's worked
// example: 22 x d rounded half to even, plus half of it).
constexpr FastTicks DIT_5_15 = 46;             // 1.416667 units
constexpr FastTicks DAH_5_15 = 141;            // 4.25
constexpr FastTicks ELEMENT_GAP_5_15 = 46;     // 1.416667
constexpr FastTicks CHARACTER_GAP_5_15 = 831;  // 25.20175
constexpr FastTicks WORD_GAP_5_15 = 1171;      // 35.49123

// The tones a text of codes and word breaks makes at 5/15 wpm, back to back from tick 1.
class ExpectedTones {
 public:
  void character(const std::string& code) {
    for (char mark : code) {
      add(750, mark == '.' ? DIT_5_15 : DAH_5_15);
      add(SILENT_HZ, ELEMENT_GAP_5_15);
    }
    add(SILENT_HZ, CHARACTER_GAP_5_15);
  }
  void wordGap() { add(SILENT_HZ, WORD_GAP_5_15); }
  const std::vector<ScheduledTone>& tones() const { return tones_; }

 private:
  void add(int hz, FastTicks length) {
    tones_.push_back({hz, tick_, length});
    tick_ += length;
  }
  std::vector<ScheduledTone> tones_;
  FastTicks tick_ = 1;
};

TEST(PracticeRun, FileWithTwoWordsAndALineEnd) {
  PracticeRig rig;
  rig.useFile("PARIS PARIS\r\n");
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);

  ExpectedTones expected;
  for (int word = 0; word < 2; ++word) {
    for (const char* code : {".--.", ".-", ".-.", "..", "..."}) expected.character(code);
    expected.wordGap();  // the blank, then the carriage return
  }
  EXPECT_EQ(rig.audio.tones(), expected.tones());
  EXPECT_EQ(rig.rows()[4], "PARIS PARIS");
  EXPECT_EQ(rig.rows()[5], "");
  EXPECT_EQ(rig.platform.console.printingPosition(), (PrintingPosition{6, 1}));
  // The last S began when the I's character gap could be queued: in the last fast tick
  // of the I's second dit, tick 10833, 18.59 s into the run.
  EXPECT_EQ(rig.rows()[2].substr(54), " 0:18.6 MIN:SEC");
  // The copy window had no key to show, so it never moved the cursor.
  EXPECT_EQ(rig.rows()[15], "");
  EXPECT_FALSE(rig.platform.console.screen().cursorShape().visible);
}

TEST(PracticeRun, FileCharactersByKind) {
  struct Case {
    const char* name;
    std::string contents;
    std::string row5, row6;
    int marks, wordGaps;
  };
  const Case cases[] = {
      {"only a line end", "\r\n", "", "", 0, 1},
      {"two blanks give two word gaps", "E  E", "E  E", "", 2, 2},
      {"a Tab is shown and not sent", "E\tE", "E\\E", "", 2, 0},
      {"lower case is sent as upper case", "e", "E", "", 1, 0},
      {"a byte 27 ends the run there",
       "AB\x1b"
       "CD",
       "AB", "", 6, 0},
      {"an empty file sends nothing", "", "", "", 0, 0},
      {"a line feed alone does nothing", "E\nT", "ET", "", 2, 0},
  };
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.useFile(c.contents);
    ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned) << c.name;
    EXPECT_EQ(rig.rows()[4], c.row5) << c.name;
    EXPECT_EQ(rig.rows()[5], c.row6) << c.name;
    int wordGaps = 0;
    for (const ScheduledTone& tone : rig.audio.tones()) wordGaps += tone.lengthTicks == WORD_GAP_5_15;
    EXPECT_EQ(static_cast<int>(rig.audio.audibleTones().size()), c.marks) << c.name;
    EXPECT_EQ(wordGaps, c.wordGaps) << c.name;
  }
}

TEST(PracticeRun, AnEscInAFileLeavesTheRestUnread) {
  PracticeRig rig;
  rig.useFile("E\x1bT");
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);
  EXPECT_EQ(rig.platform.files.readCharacters(1, 1), "T");
}

TEST(PracticeRun, KeyboardModeSendsWhatIsTypedAndNeverVisitsTheCopyWindow) {
  PracticeRig rig;
  rig.useKeyboard();
  rig.keys.typeAt(1 * SECOND, "a");
  rig.keys.typeAt(2 * SECOND, "\t");
  rig.keys.pressAt(3 * SECOND, KeyPress::extended(scan::UP));  // 0, then 'H'
  rig.keys.typeAt(4 * SECOND, "\r");
  rig.keys.typeAt(5 * SECOND, "e t");
  rig.keys.typeAt(9 * SECOND, "\x1b");
  rig.keys.typeAt(10 * SECOND, "x");
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned);

  EXPECT_EQ(rig.rows()[4], "A\\\\H");
  EXPECT_EQ(rig.rows()[5], "E T");
  EXPECT_EQ(rig.rows()[15], "");
  EXPECT_FALSE(rig.platform.console.screen().cursorShape().visible);
  // a (.-), H (....), E (.), T (-)
  EXPECT_EQ(rig.audio.audibleTones().size(), 2u + 4u + 1u + 1u);
  // Esc ended the run at once; the key after it was left unread.
  EXPECT_EQ(rig.platform.console.readKeyNoWait(), "x");
}

TEST(PracticeRun, KeyboardModeElapsedTimeCountsTheWaitForTheFirstKey) {
  PracticeRig rig;
  rig.useKeyboard();
  rig.keys.typeAt(3 * SECOND + 500 * MS, "e");
  rig.clock.stopAt(3 * SECOND + 600 * MS);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);
  EXPECT_EQ(rig.rows()[2].substr(54), " 0: 3.5 MIN:SEC");
}

// At 20 wpm a character gap is 70 fast ticks (2.125 units), a word gap 141 (4.25 units)
// and no mark or element gap has either length among the silences.
TEST(PracticeRun, RandomGroupsOfFiveInLinesOfThirteen) {
  PracticeRig rig;
  rig.state.settings.overallWpm = 20;
  rig.state.settings.characterWpm = 20;
  rig.useRandomSource(26);
  rig.clock.stopAt(120 * SECOND);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);

  EXPECT_TRUE(std::regex_match(rig.rows()[4], std::regex("([A-Z]{5} ){12}[A-Z]{5}"))) << rig.rows()[4];
  EXPECT_TRUE(std::regex_search(rig.rows()[5], std::regex("^[A-Z]{5} [A-Z]"))) << rig.rows()[5];

  // After every fifth character gap, and only there, a word gap.
  const std::vector<ScheduledTone>& tones = rig.audio.tones();
  int characters = 0;
  for (std::size_t i = 0; i + 1 < tones.size(); ++i) {
    if (tones[i].frequencyHz != SILENT_HZ || tones[i].lengthTicks != 70) continue;
    ++characters;
    const bool wordGapFollows = tones[i + 1].frequencyHz == SILENT_HZ && tones[i + 1].lengthTicks == 141;
    EXPECT_EQ(wordGapFollows, characters % 5 == 0) << "after character " << characters;
  }
  EXPECT_GT(characters, 66);
}

TEST(PracticeRun, KochWithTwoCharactersAlternates) {
  PracticeRig rig;
  rig.useStringSource("KM", false);
  rig.state.settings.menuChoice = 5;
  rig.clock.stopAt(60 * SECOND);
  ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Stopped);
  EXPECT_TRUE(std::regex_search(rig.rows()[4], std::regex("^(KMKMK MKMKM |MKMKM KMKMK )+"))) << rig.rows()[4];
}

TEST(PracticeRun, TheWholeProgramRunsAFileAndReturnsToTheMenu) {
  SimRig rig;
  rig.files.addFile("PARIS.TXT", "PARIS\r\n");
  rig.enter(2);     // speed adjust, colour monitor
  rig.answer("4");  // File name
  rig.enter(3);     // PARIS.TXT, 5 wpm, 15 wpm
  rig.keys.typeAt(60 * SECOND, "7\r");
  const SimRig::Outcome outcome = rig.run();
  ASSERT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(rig.audio.audibleTones().size(), 14u);  // P4 A2 R3 I2 S3
}

}  // namespace
}  // namespace tonwick
