// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/sim_rig.h"

namespace tonwick::testing {
namespace {

// The answers of start-up that lead to the main menu: speed adjust and colour defaults.
void startWithDefaults(SimRig& rig) { rig.enter(2); }

TEST(StartUpDialogue, BannerAndQuestionsWithTheirDefaults) {
  SimRig rig;
  rig.enter(1);
  const auto outcome = rig.run();
  // The only scripted key answers the speed question, so the run ends with the program waiting for
  // keys at the colour question.
  EXPECT_TRUE(outcome.idle);
  EXPECT_EQ(rig.rowsText(1, 13),
            "\n"
            "   Tonwick v4.6\n"
            "   26 April 2004\n"
            "\n"
            "   Press 'ENTER' key to enter [ ] bracketed defaults\n"
            "   Press 'Esc' key to go back to main menu\n"
            "\n"
            "   ( 1.00 for PARIS code standard )\n"
            "   ( 0.84 for CODEZ or CODEX, 16% faster )\n"
            "Cw speed adjust [ 1 ] ?\n"
            "\n"
            "Do you have a color monitor (y/N) [ Y ] ?\n");
  // The prompt fills 42 columns counting the space after its question mark. The row comparison
  // leaves trailing blanks out, so only the cursor position proves that space was printed.
  EXPECT_EQ(rig.platform.console.screen().cursorColumn(), 43) << "the cursor waits after \"? \"";
}

TEST(StartUpDialogue, RandomModeDialogueWithAllDefaults) {
  SimRig rig;
  startWithDefaults(rig);
  // The character speed question gets no answer, so the program stops there and the whole dialogue
  // is still on the screen to compare.
  rig.enter(3);  // menu 1, character set 4, overall 5
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.idle);
  EXPECT_EQ(rig.rowsText(1, 24),
            "\n"
            "  1  Random\n"
            "  2  User characters\n"
            "  3  Keyboard\n"
            "  4  File name\n"
            "  5  Koch\n"
            "  6  Manual Key Sending\n"
            "  7  End program\n"
            "Enter menu number (1-7) [ 1 ] ?\n"
            "\n"
            "  1  Letters  A-Z only\n"
            "  2  Numbers  0-9 added\n"
            "  3  Punctuations  . , ? / added\n"
            "  4  Prosigns  BT AR SK added\n"
            "  5  Prosigns  CT AS HH KN BK SN added (not in FCC test)\n"
            "  6  Everything  Punctuation and Diacritical added\n"
            "Enter menu number (1-6) [ 4 ] ?\n"
            "\n"
            " (50 wpm maximum)\n"
            "\n"
            "Overall wpm  [ 5 ] ?\n"
            "\n"
            "Character wpm  [ 15 ] ?\n");
  const TrainerSettings& settings = rig.state.settings;
  EXPECT_EQ(settings.speedAdjust, 1.0f);
  EXPECT_EQ(settings.menuChoice, 1.0f);
  // Set 4 is cumulative: 26 letters, 10 digits, 4 punctuation marks and 3 prosigns make 43.
  EXPECT_EQ(rig.state.practice.setSize, 43.0f);
  EXPECT_EQ(rig.state.practice.sourceName, "random");
  EXPECT_EQ(rig.platform.console.screen().cell(2, 3).attribute, 0x17) << "light grey on blue after Y";
}

TEST(StartUpDialogue, FileAndUserStringAndKochDialogues) {
  struct Case {
    const char* name;
    std::vector<std::string> answers;  // after the menu choice
    const char* expectedRows;          // from row 10 on
  };
  // An empty answer is a bare Enter that takes the bracketed default, which moves the user string
  // case on to its second question. In the Koch block the two ruler rows give tens above units and
  // start under the second character: M is 02, R is 03, and so on to 43.
  const std::vector<Case> cases = {
      {"file", {"4"}, "\nEnter file name  [ PARIS.TXT ] ?\n"},
      {"user string",
       {"2", ""},
       "\nEnter user string [ UV4DB6 ] ?\n\nRepeat characters twice (y/N) [ N ] ?\n"},
      {"koch",
       {"5"},
       "\nKoch = KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X=*+\n"
       "        000000001111111111222222222233333333334444\n"
       "        234567890123456789012345678901234567890123\n"
       "\n"
       "Enter number of Koch characters (2-43) [ 2 ] ?\n"},
  };
  for (const Case& c : cases) {
    SimRig rig;
    rig.files.addFile("PARIS.TXT", "PARIS\r\n");
    startWithDefaults(rig);
    for (const std::string& a : c.answers) rig.answer(a);
    rig.run();
    const std::string expected = c.expectedRows;
    // The menu takes rows 1 to 9, so the dialogue starts at row 10. The end row follows from the
    // newlines in the expected text: two in the file case give rows 10 to 12, nine or fewer lines
    // never reach the bottom of the screen.
    const int lastRow = 10 + static_cast<int>(std::count(expected.begin(), expected.end(), '\n'));
    EXPECT_EQ(rig.rowsText(10, lastRow), expected) << c.name;
  }
}

TEST(StartUpDialogue, KochCountGivesItsCharacters) {
  struct Case {
    const char* count;
    const char* characters;
  };
  // The count takes characters from the front of the Koch order: Enter alone means the default 2,
  // hence KM, and 7 ends at P.
  for (const Case& c :
       {Case{"", "Characters = KM"}, Case{"43", "Characters = KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X=*+"},
        Case{"7", "Characters = KMRSUAP"}}) {
    SimRig rig;
    startWithDefaults(rig);
    rig.answer("5");
    rig.answer(c.count);
    rig.run();
    // Indexes count from 0, so this is screen row 16, directly under the prompt on row 15.
    EXPECT_EQ(rig.rows()[15], c.characters) << "count '" << c.count << "'";
    EXPECT_EQ(rig.rows()[16], "") << "count '" << c.count << "'";
    EXPECT_EQ(rig.rows()[17], " (50 wpm maximum)") << "count '" << c.count << "'";
  }
}

TEST(StartUpDialogue, KochCountOutOfRangeShowsTheWholeBlockAgain) {
  // 1 and 44 lie just outside the limits; 2.5 lies within them but is refused because it is not a
  // whole number.
  for (const char* count : {"1", "44", "2.5"}) {
    SimRig rig;
    startWithDefaults(rig);
    rig.answer("5");
    rig.answer(count);
    rig.run();
    const auto rows = rig.rows();
    // The rejected answer stays echoed after its prompt. The repeated block then takes indexes 15
    // to 19: the characters, two ruler rows, an empty row and the new prompt.
    EXPECT_EQ(rows[14], std::string("Enter number of Koch characters (2-43) [ 2 ] ? ") + count) << count;
    EXPECT_EQ(rows[15], "Koch = KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X=*+")
        << count << ": no empty line first";
    // Only the start of the prompt is compared, so the default now offered in the brackets is left
    // open.
    EXPECT_EQ(rows[19].rfind("Enter number of Koch characters (2-43) [ ", 0), 0u) << count;
  }
}

TEST(StartUpDialogue, MenuAnswerOutOfRangePrintsTheMenuAgainWithTheRejectedDefault) {
  struct Case {
    const char* answer;
    const char* shownDefault;
  };
  // Text that is no number counts as 0. A negative default puts its minus sign where a positive
  // one has a space, hence "[-3 ]".
  for (const Case& c : {Case{"0", "[ 0 ]"}, Case{"8", "[ 8 ]"}, Case{"-3", "[-3 ]"}, Case{"abc", "[ 0 ]"},
                        Case{"2.5", "[ 2.5 ]"}}) {
    SimRig rig;
    startWithDefaults(rig);
    rig.answer(c.answer);
    rig.enter();  // the rejected value is the default now, so Enter rejects it again
    rig.run();
    // Three menus of nine rows each have scrolled the screen by two rows.
    const auto rows = rig.rows();
    const std::string prompt = std::string("Enter menu number (1-7) ") + c.shownDefault + " ?";
    // The prompts were printed on rows 9, 18 and 27. Two rows of scrolling put them on rows 7, 16
    // and 25, which are indexes 6, 15 and 24. The later two show no answer after the question
    // mark, since Enter echoes nothing and the third is still waiting.
    EXPECT_EQ(rows[6], std::string("Enter menu number (1-7) [ 1 ] ? ") + c.answer) << c.answer;
    EXPECT_EQ(rows[7], "") << c.answer;
    EXPECT_EQ(rows[8], "  1  Random") << c.answer;
    EXPECT_EQ(rows[15], prompt) << c.answer;
    EXPECT_EQ(rows[17], "  1  Random") << c.answer << ": rejected twice";
    EXPECT_EQ(rows[24], prompt) << c.answer;
  }
}

TEST(StartUpDialogue, CharacterSetAnswerOutOfRangeRepeatsOnlyThePrompt) {
  for (const char* answer : {"0", "7", "3.5"}) {
    SimRig rig;
    startWithDefaults(rig);
    rig.enter();
    rig.answer(answer);
    rig.run();
    const auto rows = rig.rows();
    // rfind with position 0 tests for a prefix, which lets the echoed answer follow. The second
    // prompt comes on the very next row, so neither the list of sets nor an empty row is printed
    // again.
    EXPECT_EQ(rows[16].rfind("Enter menu number (1-6) [ 4 ] ? ", 0), 0u) << answer;
    EXPECT_EQ(rows[17], std::string("Enter menu number (1-6) [ ") + answer + " ] ?") << answer;
  }
}

TEST(StartUpDialogue, SpeedsAreCappedAndTheCharacterSpeedRaised) {
  struct Case {
    const char* overall;
    const char* character;
    float overallWpm;
    float characterWpm;
  };
  // An overall speed above 50 becomes 50, and zero or less becomes 1, while positive fractions
  // such as 0.5 stand. The character speed is then at least the overall one: 60 with Enter gives
  // 50, and the default of 15 is raised to 50 as well.
  for (const Case& c : {Case{"60", "", 50, 50}, Case{"20", "15", 20, 20}, Case{"60", "70", 50, 50},
                        Case{"0", "", 1, 15}, Case{"-4", "0.5", 1, 1}, Case{"12.5", "", 12.5f, 15},
                        Case{"0.5", "0.25", 0.5f, 0.5f}, Case{".01", "", 0.01f, 15}}) {
    SimRig rig;
    startWithDefaults(rig);
    // These two take menu choice 1 and character set 4, which leads to the speed questions.
    rig.enter(2);
    rig.answer(c.overall);
    rig.answer(c.character);
    rig.keys.type("\x1b", 10 * MS);  // the practice run that follows ends at its first copy step
    rig.run();
    EXPECT_EQ(rig.state.settings.overallWpm, c.overallWpm) << c.overall << "/" << c.character;
    EXPECT_EQ(rig.state.settings.characterWpm, c.characterWpm) << c.overall << "/" << c.character;
  }
}

TEST(StartUpDialogue, ColourAnswers) {
  struct Case {
    const char* answer;
    bool colour;
  };
  // Whole words starting with y count as yes here, unlike at the repeat question. Anything else
  // typed, such as x, means monochrome, and only an empty answer takes the default Y.
  for (const Case& c : {Case{"", true}, Case{"y", true}, Case{"yes", true}, Case{"Yes", true},
                        Case{"n", false}, Case{"no", false}, Case{"x", false}}) {
    SimRig rig;
    rig.enter();
    rig.answer(c.answer);
    rig.run();
    const ScreenModel& screen = rig.platform.console.screen();
    EXPECT_EQ(screen.cell(2, 3).attribute, c.colour ? 0x17 : 0x07) << c.answer;
    // The opposite corner is checked too, so that colouring just the printed text would not pass.
    EXPECT_EQ(screen.cell(25, 80).attribute, c.colour ? 0x17 : 0x07) << c.answer;
  }
}

TEST(StartUpDialogue, SpeedAdjustAnswers) {
  struct Case {
    std::vector<std::string> answers;
    float speedAdjust;
    int timesAsked;
  };
  // Accepted factors are above 0 and at most 771. The case marked -1 never gets a valid one: 772,
  // -1 and then Enter, which takes -1 as the default, are all refused, so the question appears a
  // fourth time.
  for (const Case& c : {Case{{".84"}, 0.84f, 1}, Case{{"0", "1.2"}, 1.2f, 2}, Case{{"772", "-1", ""}, -1, 4},
                        Case{{"-1", "10"}, 10, 2}, Case{{"11"}, 11, 1}, Case{{"771"}, 771, 1},
                        Case{{"1e9", "0.001"}, 0.001f, 2}}) {
    SimRig rig;
    for (const std::string& a : c.answers) rig.answer(a);
    rig.run();
    // No colour answer is scripted, so the screen is not yet replaced by the menu and every prompt
    // printed so far can be counted.
    int asked = 0;
    for (const std::string& row : rig.rows()) asked += row.rfind("Cw speed adjust [", 0) == 0 ? 1 : 0;
    if (c.speedAdjust > 0) {
      EXPECT_EQ(rig.state.settings.speedAdjust, c.speedAdjust) << c.answers[0];
      EXPECT_EQ(asked, c.timesAsked) << c.answers[0];
    } else {
      EXPECT_EQ(asked, c.timesAsked) << "a non-positive factor is asked again, even as the default";
    }
  }
}

TEST(StartUpDialogue, RepeatAnswers) {
  struct Case {
    const char* answer;
    int repeatTwice;
  };
  // Just the single letter y, in either case, means yes; "yes" written out counts as no.
  for (const Case& c : {Case{"y", 1}, Case{"Y", 1}, Case{"yes", 0}, Case{"YES", 0}, Case{"", 0}}) {
    SimRig rig;
    startWithDefaults(rig);
    rig.answer("2");
    rig.answer("AB");
    rig.answer(c.answer);
    rig.run();
    EXPECT_EQ(rig.state.practice.repeatTwice, c.repeatTwice) << c.answer;
    // The two flags are complements: sending each character twice switches off the avoidance of
    // repeats.
    EXPECT_EQ(rig.state.practice.avoidRepeat, 1 - c.repeatTwice) << c.answer;
    EXPECT_EQ(rig.state.practice.pickString, "AB");
    EXPECT_EQ(rig.state.practice.pickCount, 2.0f);
  }
}

TEST(StartUpDialogue, RandomChoicesSeedFromTheSecondsOfTheTimeOfDay) {
  SimRig rig;
  rig.clock.advance(37 * SECOND + 600 * MS);  // 10:00:37.60 rounds to 38 seconds
  startWithDefaults(rig);
  // The run stops at the overall speed question, before any practice characters are picked, so the
  // generator still stands at the start of its sequence.
  rig.enter(2);
  rig.run();
  // The seed is checked through its effect: a generator seeded with 38 must give the same five
  // numbers. Cutting the seconds down to 37 would give another sequence.
  SimRig reference;
  reference.platform.random.seedRandom(38);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(rig.platform.random.nextRandom(), reference.platform.random.nextRandom());
}

TEST(StartUpDialogue, EndProgramEndsWithStatusZero) {
  SimRig rig;
  startWithDefaults(rig);
  rig.answer("7");
  const auto outcome = rig.run();
  // The status is optional and is dereferenced next, so the test has to stop here if the program
  // did not end.
  ASSERT_TRUE(outcome.exitStatus.has_value());
  EXPECT_EQ(*outcome.exitStatus, 0);
}

}  // namespace
}  // namespace tonwick::testing
