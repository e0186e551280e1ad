// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keys/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/errors/fatal_error.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"

namespace tonwick {
namespace {

// Drives Keyboard with presses scheduled on a virtual clock and checks where each one ends up.
// Capturing sorts them: ordinary keys go to a buffer that takeKey empties, armed function keys
// become pending events, and Ctrl-Break is noted. A step boundary captures, then runs at most one
// pending handler or throws for a break. LiveControls, Hold and BreakDeferral change this for as
// long as they are in scope, so where they are declared matters.
constexpr Nanos MS = 1'000'000;

class KeyboardTest : public ::testing::Test {
 protected:
  SimClock clock;
  SimKeyInput keys{clock};
  Keyboard keyboard{keys, clock};
  std::vector<std::string> ran;

  // Arms key n with a handler that notes its name, so a test can check which handlers ran and in
  // what order. The number is captured by value because the handler outlives this call.
  void armRecording(int n) {
    keyboard.armKeyEvent(n, [this, n] { ran.push_back("F" + std::to_string(n)); });
  }
};

TEST_F(KeyboardTest, UnarmedFunctionKeysArriveAsExtendedKeyTexts) {
  keys.pressAt(0, KeyPress::function(1));
  keys.pressAt(0, KeyPress::character('a'));
  keyboard.stepBoundary();
  // The length is given because the text starts with a NUL; built from the literal alone, the
  // string would be empty.
  EXPECT_EQ(keyboard.takeKey(), std::string("\0;", 2));
  EXPECT_EQ(keyboard.takeKey(), "a");
  EXPECT_EQ(keyboard.takeKey(), "");
}

TEST_F(KeyboardTest, ArmedKeyNeverReachesTheBufferAndRunsAtTheNextBoundary) {
  Keyboard::LiveControls live(keyboard);
  armRecording(3);
  keys.pressAt(0, KeyPress::function(3));
  keys.pressAt(0, KeyPress::character('x'));
  keyboard.capture();
  EXPECT_TRUE(ran.empty()) << "capture alone runs no handler";
  keyboard.stepBoundary();
  EXPECT_EQ(ran, std::vector<std::string>{"F3"});
  EXPECT_EQ(keyboard.takeKey(), "x");
  EXPECT_EQ(keyboard.takeKey(), "");
}

TEST_F(KeyboardTest, ShiftedOrAltArmedKeyIsCapturedToo) {
  Keyboard::LiveControls live(keyboard);
  armRecording(9);
  // F9 lies eight codes after F1 in both the shifted and the Alt row. The second argument gives
  // the function key's number, which ties both codes to the handler of F9.
  keys.pressAt(0, KeyPress::extended(scan::SHIFT_F1 + 8, 9));
  keys.pressAt(0, KeyPress::extended(scan::ALT_F1 + 8, 9));
  keyboard.stepBoundary();
  // A second boundary, to show that the second press left no event behind.
  keyboard.stepBoundary();
  EXPECT_EQ(ran, std::vector<std::string>{"F9"}) << "two presses before the boundary count once";
  EXPECT_FALSE(keyboard.hasKey());
}

TEST_F(KeyboardTest, OneHandlerPerBoundaryInTheOrderTheKeysBecamePending) {
  Keyboard::LiveControls live(keyboard);
  armRecording(1);
  armRecording(2);
  // F2 is pressed first, but one capture takes both presses, so their order in time is lost and
  // the lower number runs first.
  keys.pressAt(0, KeyPress::function(2));
  keys.pressAt(0, KeyPress::function(1));
  keyboard.stepBoundary();
  EXPECT_EQ(ran, std::vector<std::string>{"F1"}) << "noted together, they become pending in key order";
  keyboard.stepBoundary();
  EXPECT_EQ(ran, (std::vector<std::string>{"F1", "F2"}));
}

TEST_F(KeyboardTest, PressDuringItsOwnHandlerRunsItOnceMoreAfterwards) {
  Keyboard::LiveControls live(keyboard);
  int runs = 0;
  keyboard.armKeyEvent(4, [&] {
    ++runs;
    if (runs == 1) {
      // Two presses while the handler runs leave a single pending event. The inner boundary must
      // not start it, or the handler would run inside itself; the next outer boundary runs it, and
      // the one after that finds nothing.
      keys.pressAt(clock.now(), KeyPress::function(4));
      keys.pressAt(clock.now(), KeyPress::function(4));
      keyboard.stepBoundary();  // a boundary inside the handler: the key is held
      EXPECT_EQ(runs, 1);
    }
  });
  keys.pressAt(0, KeyPress::function(4));
  keyboard.stepBoundary();
  EXPECT_EQ(runs, 1);
  keyboard.stepBoundary();
  EXPECT_EQ(runs, 2);
  keyboard.stepBoundary();
  EXPECT_EQ(runs, 2);
}

TEST_F(KeyboardTest, OtherKeysRunInsideARunningHandler) {
  Keyboard::LiveControls live(keyboard);
  armRecording(2);
  keyboard.armKeyEvent(9, [&] {
    ran.push_back("F9 start");
    keys.pressAt(clock.now(), KeyPress::function(2));
    // Only the running key is held, so F2's handler runs to its end here, between the two notes of
    // F9.
    keyboard.stepBoundary();
    ran.push_back("F9 end");
  });
  keys.pressAt(0, KeyPress::function(9));
  keyboard.stepBoundary();
  EXPECT_EQ(ran, (std::vector<std::string>{"F9 start", "F2", "F9 end"}));
}

TEST_F(KeyboardTest, HeldEventsRunAtTheFirstBoundaryAfterTheHold) {
  Keyboard::LiveControls live(keyboard);
  armRecording(5);
  keys.pressAt(0, KeyPress::function(5));
  {
    // The boundaries in this scope take in the press but run nothing, and they do not use up the
    // event.
    Keyboard::Hold hold(keyboard);
    keyboard.stepBoundary();
    keyboard.stepBoundary();
    EXPECT_TRUE(ran.empty());
  }
  keyboard.stepBoundary();
  EXPECT_EQ(ran, std::vector<std::string>{"F5"});
}

TEST_F(KeyboardTest, ArmedKeysOutsideLiveControlsAreDropped) {
  armRecording(1);
  keys.pressAt(0, KeyPress::function(1));
  // This boundary takes the press while no LiveControls exists, so it is lost for good. The object
  // must be created after it, or the handler would run.
  keyboard.stepBoundary();
  EXPECT_FALSE(keyboard.hasKey()) << "an armed key never becomes a key text";
  Keyboard::LiveControls live(keyboard);
  keyboard.stepBoundary();
  EXPECT_TRUE(ran.empty()) << "a press at the menu does not act once a run starts";
}

TEST_F(KeyboardTest, CtrlBreakEmptiesTheBufferAndEndsAtTheBoundary) {
  keys.pressAt(0, KeyPress::character('a'));
  // The 'a' typed before the break is thrown away with it, so no leftover key is read after the
  // exception is caught.
  keys.pressAt(0, KeyPress::breakKey());
  EXPECT_THROW(keyboard.stepBoundary(), BreakRequested);
  EXPECT_FALSE(keyboard.hasKey());
}

TEST_F(KeyboardTest, WaitForKeyWaitsInVirtualTimeAndRunsNoHandler) {
  Keyboard::LiveControls live(keyboard);
  armRecording(1);
  keys.pressAt(100 * MS, KeyPress::function(1));
  keys.pressAt(250 * MS, KeyPress::character('k'));
  // F1 at 100 ms does not end the wait, as an armed key gives no text; it stays pending until the
  // boundary below.
  EXPECT_EQ(keyboard.waitForKey(), "k");
  EXPECT_EQ(clock.now(), 250 * MS);
  EXPECT_TRUE(ran.empty()) << "a press during a wait runs after the call returns";
  keyboard.stepBoundary();
  EXPECT_EQ(ran, std::vector<std::string>{"F1"});
}

TEST_F(KeyboardTest, BreakDuringADeferredReadEndsAfterTheReadHasItsKey) {
  keys.pressAt(10 * MS, KeyPress::breakKey());
  keys.pressAt(20 * MS, KeyPress::character('z'));
  std::string key;
  {
    // While this lives, the break at 10 ms is only noted and the wait goes on to the key at 20 ms.
    // Leaving the scope does not throw; the check after it does.
    Keyboard::BreakDeferral deferral(keyboard);
    key = keyboard.waitForKey();
  }
  EXPECT_EQ(key, "z");
  EXPECT_THROW(keyboard.throwIfBreakNoted(), BreakRequested);
}

TEST_F(KeyboardTest, FreshPressIgnoresKeysTypedBeforeThePause) {
  keys.pressAt(0, KeyPress::character('a'));
  keys.pressAt(100 * MS, KeyPress::character('b'));
  keys.pressAt(900 * MS, KeyPress::character('c'));
  // The keys at 0 and 100 ms fall within the 500 ms pause and do not count, so the first press
  // after it, at 900 ms, ends the wait.
  keyboard.waitForFreshPress(500 * MS);
  EXPECT_EQ(clock.now(), 900 * MS);
}

}  // namespace
}  // namespace tonwick
