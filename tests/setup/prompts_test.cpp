// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/prompts.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sim/sim_clock.h"
#include "support/console_rig.h"

namespace tonwick {
namespace {

using testing::ConsoleRig;

// Runs promptNumber and promptText against a simulated console and keyboard, then compares the
// stored setting and the screen rows. The caller prints the question; the prompt adds the current
// setting in brackets and "? ", reads a line, and writes an accepted answer into the same
// variable. Keys are queued before the call, because the call returns only when an answer is
// accepted. If the keys run out first, SimulationIdle is thrown, and the tests use that to look at
// a prompt still waiting. Times are in nanoseconds, a million to the millisecond.
constexpr Nanos MS = 1'000'000;

// The screen as it stands while the prompt waits after "? ": with nothing typed, the
// simulation runs idle inside the line entry.
TEST(Prompts, CompletePromptLinesWhileTheCursorWaits) {
  ConsoleRig rig;
  float overallWpm = 5;
  rig.console.printText("Overall wpm ");
  EXPECT_THROW(promptNumber(rig.console, overallWpm), SimulationIdle);
  EXPECT_EQ(rig.row(1), "Overall wpm  [ 5 ] ?");
  // The question takes 12 columns and " [ 5 ] ? " another 9, so the cursor waits in column 22. The
  // row above shows no blank after the '?' because rows come back without trailing blanks.
  EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{1, 22}));

  ConsoleRig textRig;
  std::string colour = "Y";
  textRig.console.printText("Do you have a color monitor (y/N)");
  EXPECT_THROW(promptText(textRig.console, colour), SimulationIdle);
  EXPECT_EQ(textRig.row(1), "Do you have a color monitor (y/N) [ Y ] ?");
  EXPECT_EQ(textRig.screen().printingPosition(), (PrintingPosition{1, 43}));
}

TEST(Prompts, NumberDefaultsInNumberForm) {
  struct Case {
    float setting;
    const char* shown;
  };
  // A number is shown with a place for its sign in front and a blank behind: 5 gives "[ 5 ]" and
  // -3 gives "[-3 ]". A fraction loses its leading zero.
  for (const Case& c : {Case{5, "Q [ 5 ] ?"}, Case{0.84f, "Q [ .84 ] ?"}, Case{-3, "Q [-3 ] ?"}}) {
    ConsoleRig rig;
    float setting = c.setting;
    rig.console.printText("Q");
    EXPECT_THROW(promptNumber(rig.console, setting), SimulationIdle);
    EXPECT_EQ(rig.row(1), c.shown);
  }
}

TEST(Prompts, NumberAnswers) {
  struct Case {
    const char* typed;
    float stored;
  };
  // An empty or blank line keeps the 5, but "abc" is an answer and stores 0.
  const Case cases[] = {
      {"", 5},      {"     ", 5}, {"abc", 0},    {"12abc", 12},  {"1 5", 15},
      {"-3", -3},   {".5", 0.5f}, {"2.5E1", 25}, {"1d2", 100},   {"&H1F", 31},
      {"&O17", 15}, {"&17", 15},  {"5!", 5},     {"\"12\"", 12}, {"0.84", 0.84f},
  };
  for (const Case& c : cases) {
    ConsoleRig rig;
    float setting = 5;
    rig.console.printText("Overall wpm ");
    rig.keys.type(std::string(c.typed) + "\r", MS);
    promptNumber(rig.console, setting);
    EXPECT_EQ(setting, c.stored) << '"' << c.typed << '"';
    // The expected text is trimmed in the same way as the row, otherwise the answer made of blanks
    // could not match.
    EXPECT_EQ(rig.row(1), ConsoleRig::withoutTrailingBlanks(std::string("Overall wpm  [ 5 ] ? ") + c.typed))
        << '"' << c.typed << '"';
    EXPECT_EQ(rig.screen().printingPosition(), (PrintingPosition{2, 1})) << '"' << c.typed << '"';
  }
}

TEST(Prompts, StoredAnswerIsTheNextDefault) {
  ConsoleRig rig;
  float setting = 5;
  rig.keys.type("-3\r", MS);
  rig.console.printText("Q");
  promptNumber(rig.console, setting);
  rig.console.printText("Q");
  // The second prompt has no keys left and stops while waiting, with the stored -3 as its default
  // on the next row.
  EXPECT_THROW(promptNumber(rig.console, setting), SimulationIdle);
  EXPECT_EQ(rig.row(2), "Q [-3 ] ?");
}

TEST(Prompts, RefusedNumberAnswersRedoFromStart) {
  // An unquoted comma, a value beyond single precision (about 3.4E38), and a fraction with either
  // of the two whole-number suffixes.
  for (const char* refused : {"1,2", "1E50", "2.5%", "2.5&"}) {
    ConsoleRig rig;
    float setting = 5;
    rig.console.printText("Q");
    rig.keys.type(std::string(refused) + "\r", MS);
    rig.keys.type("7\r", MS);
    // One call takes both lines: it refuses the first and asks again by itself. The new line
    // starts with "? " alone, without the question or the default.
    promptNumber(rig.console, setting);
    EXPECT_EQ(setting, 7) << refused;
    EXPECT_EQ(rig.row(1), std::string("Q [ 5 ] ? ") + refused) << refused;
    EXPECT_EQ(rig.row(3), "Redo from start") << refused;
    EXPECT_EQ(rig.row(4), "? 7") << refused;
  }
}

TEST(Prompts, RefusedAnswerThenEnterKeepsTheDefault) {
  ConsoleRig rig;
  float setting = 5;
  // The second Enter is an empty answer after the refusal. That the setting is still 5 shows that
  // the refused 1E50 was not stored.
  rig.keys.type("1E50\r\r", MS);
  promptNumber(rig.console, setting);
  EXPECT_EQ(setting, 5);
}

TEST(Prompts, TextAnswers) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  // Blanks around an unquoted answer are dropped; quotes keep both blanks and commas.
  const Case cases[] = {
      {"", "PARIS.TXT"},
      {"   ", "PARIS.TXT"},
      {"  LESSON.TXT  ", "LESSON.TXT"},
      {"\"A,B\"", "A,B"},
      {"\"  spaced  \"", "  spaced  "},
  };
  for (const Case& c : cases) {
    ConsoleRig rig;
    std::string setting = "PARIS.TXT";
    rig.console.printText("Enter file name ");
    rig.keys.type(std::string(c.typed) + "\r", MS);
    promptText(rig.console, setting);
    EXPECT_EQ(setting, c.stored) << '"' << c.typed << '"';
    EXPECT_EQ(rig.row(1),
              ConsoleRig::withoutTrailingBlanks(std::string("Enter file name  [ PARIS.TXT ] ? ") + c.typed))
        << '"' << c.typed << '"';
  }
}

TEST(Prompts, UnquotedCommaInATextAnswerRedoesFromStart) {
  ConsoleRig rig;
  std::string setting = "UV4DB6";
  rig.keys.type("A,B\r", MS);
  rig.keys.type("\"A,B\"\r", MS);
  promptText(rig.console, setting);
  EXPECT_EQ(setting, "A,B");
  EXPECT_EQ(rig.row(1), " [ UV4DB6 ] ? A,B");
  EXPECT_EQ(rig.row(3), "Redo from start");
  // The screen shows the quotes as typed, though they are not part of the stored answer.
  EXPECT_EQ(rig.row(4), "? \"A,B\"");
}

TEST(Prompts, KeysTypedBeforeThePromptNeverReachTheAnswer) {
  ConsoleRig rig;
  // Typed while the program was busy: one key already in the type-ahead buffer, more
  // still waiting in the device.
  rig.keys.typeAt(0, "9");
  // Moves the first 9 into the type-ahead buffer; the keys queued next stay in the device. The
  // prompt has to empty both places, or the early Enter would complete the answer with a 9 in it.
  rig.keyboard.capture();
  rig.keys.typeAt(0, "9\r");
  // Typed 10 ms later, when the prompt is already waiting, so this is the answer that counts.
  rig.keys.typeAt(10 * MS, "7\r");
  float setting = 5;
  promptNumber(rig.console, setting);
  EXPECT_EQ(setting, 7);
  EXPECT_EQ(rig.row(1), " [ 5 ] ? 7");
}

}  // namespace
}  // namespace tonwick
