// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/errors/fatal_error.h"
#include "platform/sim/sim_audio_output.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sound/tone_service.h"
#include "support/screen_text.h"

namespace tonwick {
namespace {

using testing::rowsAre;
using testing::screenIs;

// Tests Console on a simulated display, keyboard and sound output, looking at the screen model,
// the cursor and the number of times the display was updated. A console call begins with a step
// boundary, where a waiting Ctrl-Break throws and an armed key's handler runs, then does its work
// and, if that changed something, presents the screen. The two lists of calls below let the tests
// check these rules over many entry points; a new one belongs in the list that fits it.
class ConsoleTest : public ::testing::Test {
 protected:
  SimClock clock;
  SimKeyInput keys{clock};
  SimDisplay display;
  SimAudioOutput audio{clock};
  Keyboard keyboard{keys, clock};
  ToneService tone{clock, audio, keyboard};
  Console console{keyboard, display, tone};

  // Every entry point that changes the screen or what is printed next.
  std::vector<std::function<void()>> changingCalls() {
    // The order matters when the calls run one after another, as each acts on what the last one
    // left: the window is reset before the cursor moves. Column 81 in the restored position means
    // a full row whose wrap is still pending.
    return {
        [&] { console.printText("x"); },
        [&] { console.printNumber(1); },
        [&] { console.printWithTemplate("##", {1}); },
        [&] { console.writeCharacters("y"); },
        [&] { console.tabToColumn(40); },
        [&] { console.endLine(); },
        [&] { console.clearWindow(); },
        [&] { console.setTextWindow(2, 5); },
        [&] { console.resetTextWindow(); },
        [&] { console.moveCursor(3, 3); },
        [&] { console.setCursorShape(1, 30, 31); },
        [&] { console.restorePrintingPosition({3, 81}); },
        [&] { console.setColours(7, 1); },
    };
  }
  // Every entry point that only asks, or changes nothing on the screen.
  std::vector<std::function<void()>> queryingCalls() {
    // These may take a key from the buffer but must leave the screen and the presents count alone.
    return {
        [&] { console.cursorRow(); },
        [&] { console.cursorColumn(); },
        [&] { console.printingPosition(); },
        [&] { console.readKeyNoWait(); },
        [&] { console.hideKeyLabels(); },
    };
  }
};

TEST_F(ConsoleTest, PrintTextFitsTheWholeItemAndEndsTheLineWhenAsked) {
  // From column 78 the three letters just fill the row, so "abc" stays on it and "de" starts the
  // next. The flag then ends that line although there is plenty of room for "fg".
  console.moveCursor(1, 78);
  console.printText("abc");
  console.printText("de", true);
  console.printText("fg");
  EXPECT_TRUE(screenIs(console.screen(), {std::string(77, ' ') + "abc", "de", "fg"}));
}

TEST_F(ConsoleTest, PrintNumberCountsItsTrailingBlankInTheFitRule) {
  console.printNumber(5);
  console.printNumber(-3);
  console.printNumber(0.84f, true);
  // No row is given, so the cursor stays on row 2, which the flag on the number before moved it
  // to. Columns 77 to 80 are too few, and the number goes to row 3, where its five columns leave
  // the cursor at 6.
  console.moveCursor(std::nullopt, 77);
  console.printNumber(750);  // " 750 " needs five columns, four are left
  EXPECT_TRUE(screenIs(console.screen(), {" 5 -3  .84", "", " 750"}));
  EXPECT_EQ(console.cursorColumn(), 6);
}

TEST_F(ConsoleTest, TemplateAndWrittenCharactersDoNotUseTheFitRule) {
  console.moveCursor(1, 75);
  // The text is " 1:23.4", seven characters from column 75: six fit up to column 80 and the last
  // goes to the next row. The fit rule would have moved the whole text down.
  console.printWithTemplate("##:##.#", {1, 23.4f});
  EXPECT_TRUE(rowsAre(console.screen(), 1, {std::string(74, ' ') + " 1:23.", "4"}));
  console.moveCursor(3, 79);
  console.writeCharacters("abc");
  EXPECT_TRUE(rowsAre(console.screen(), 3, {std::string(78, ' ') + "ab", "c"}));
}

TEST_F(ConsoleTest, BellBeepsAndLeavesNoGlyph) {
  console.printText("a\ab");
  console.writeCharacters("\a");
  // One beep from each call. The bell takes no column either: after the two letters the cursor
  // stands at 3.
  EXPECT_EQ(display.beeps(), 2);
  EXPECT_TRUE(screenIs(console.screen(), {"ab"}));
  EXPECT_EQ(console.cursorColumn(), 3);
}

TEST_F(ConsoleTest, EveryChangePresentsTheScreenAndQueriesDoNot) {
  // The calls run on one console in list order. Only a rise of the count is asked for, so a call
  // may present more than once.
  const std::vector<std::function<void()>> changes = changingCalls();
  for (std::size_t i = 0; i < changes.size(); ++i) {
    const int before = display.presents();
    changes[i]();
    EXPECT_GT(display.presents(), before) << "change " << i;
  }
  const int before = display.presents();
  // A copy, so that the comparison below sets the screen against its state before the queries.
  const ScreenModel screen = console.screen();
  for (const auto& query : queryingCalls()) query();
  EXPECT_EQ(display.presents(), before);
  EXPECT_EQ(console.screen(), screen);
}

TEST_F(ConsoleTest, PrintingPositionComesBackWithItsPendingWrap) {
  console.setTextWindow(5, 14);
  // Eighty characters fill the window's last row and leave the wrap pending, so nothing scrolls
  // yet.
  console.moveCursor(14, 1);
  console.printText(std::string(80, 'x'));
  // Row and column alone would not do: they read 14 and 1, as if nothing had been printed on the
  // row, and "y" would overwrite the first x.
  const PrintingPosition kept = console.printingPosition();
  EXPECT_EQ(console.cursorRow(), 14);
  EXPECT_EQ(console.cursorColumn(), 1);
  console.setTextWindow(16, 25);
  console.printText("copy");
  console.setTextWindow(5, 14);
  console.restorePrintingPosition(kept);
  // Only now does the pending wrap happen. It scrolls the window by one row, so the x's move to
  // row 13 and "y" lands on row 14, while "copy" on row 16 lies outside the window and stays.
  console.printText("y");
  EXPECT_TRUE(rowsAre(console.screen(), 13, {std::string(80, 'x'), "y", "", "copy"}));
}

TEST_F(ConsoleTest, RefusedArgumentsAreIllegalFunctionCalls) {
  // Set first because two of the calls are refused only on its account: rows 15 and 4 lie just
  // below and just above it.
  console.setTextWindow(5, 14);
  const std::vector<std::function<void()>> refused = {
      [&] { console.moveCursor(15, 1); },
      [&] { console.setTextWindow(0, 3); },
      [&] { console.setCursorShape(1, std::nullopt, 3); },
      [&] { console.setColours(32, 0); },
      [&] { console.printWithTemplate(std::string(25, '#'), {1}); },
      [&] {
        console.restorePrintingPosition({4, 1});
      },
  };
  for (std::size_t i = 0; i < refused.size(); ++i) {
    try {
      refused[i]();
      // Reached only if the call did not throw. It records the failure and lets the loop go on to
      // the remaining calls.
      ADD_FAILURE() << "accepted call " << i;
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), "Illegal function call") << "call " << i;
    }
  }
}

TEST_F(ConsoleTest, KeyTypedMeanwhileWaitsForTheNextRead) {
  EXPECT_EQ(console.readKeyNoWait(), "");
  keys.typeAt(0, "ab");
  keys.pressAt(0, KeyPress::extended(scan::UP));
  keys.pressAt(0, KeyPress::character(KEY_ESC));
  // Printing passes a step boundary with four keys waiting and must leave them all, in order, for
  // the reads below.
  console.printText("sending");
  EXPECT_EQ(console.readKeyNoWait(), "a");
  EXPECT_EQ(console.readKeyNoWait(), "b");
  // An extended key arrives as one text of two characters, a NUL and then its code, so the length
  // has to be given; Escape is a single character.
  EXPECT_EQ(console.readKeyNoWait(), std::string("\0H", 2));
  EXPECT_EQ(console.readKeyNoWait(), "\x1b");
  EXPECT_EQ(console.readKeyNoWait(), "");
}

TEST_F(ConsoleTest, ArmedKeyRunsItsHandlerBeforeTheCallAndNeverArrivesAsAKey) {
  Keyboard::LiveControls live(keyboard);
  // The handler calls the console while printText is still at its opening boundary, so its text is
  // on the screen before the "x".
  keyboard.armKeyEvent(1, [&] { console.printText("[F1]"); });
  keys.pressAt(0, KeyPress::function(1));
  keys.typeAt(0, "k");
  console.printText("x");
  EXPECT_TRUE(screenIs(console.screen(), {"[F1]x"}));
  EXPECT_EQ(console.readKeyNoWait(), "k");
  EXPECT_EQ(console.readKeyNoWait(), "");
}

TEST_F(ConsoleTest, EveryEntryPointBeginsWithAStepBoundary) {
  // A Ctrl-Break waiting in the backend ends the program at the next step boundary.
  std::vector<std::function<void()>> entries = changingCalls();
  // The elements are taken by non-const reference so that they can be moved out of the temporary
  // list.
  for (auto& query : queryingCalls()) entries.push_back(std::move(query));
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // A new break for each entry, since the throw uses up the one before.
    keys.press(KeyPress::breakKey());
    EXPECT_THROW(entries[i](), BreakRequested) << "entry " << i;
  }
  // The screen is still blank after all the calls, so the boundary comes before a call has any
  // effect, not merely somewhere within it.
  EXPECT_TRUE(screenIs(console.screen(), {}));
}

}  // namespace
}  // namespace tonwick
