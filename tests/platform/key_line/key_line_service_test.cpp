// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_line/key_line_service.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"
#include "platform/sim/sim_key_line.h"

namespace tonwick {
namespace {

// Runs KeyLineService against a simulated port, key input and clock, and checks both what a read
// reports and how much virtual time it takes. A test schedules key edges or typed keys for given
// times, then calls readStatus, which moves the clock to the edge, the key or the end of its wait.
// The usual order is selectPort, raiseRts, readStatus, since CTS follows the key only while RTS is
// on. Once a change is reported, later ones are held back until BOUNCE_SETTLE has passed.
constexpr Nanos MS = 1'000'000;
constexpr Nanos US = 1'000;

// The members are built in the order they stand in: the clock comes first because the input, the
// line and the keyboard refer to it, and the service comes last because it uses all of them.
class KeyLineServiceTest : public ::testing::Test {
 protected:
  SimClock clock;
  SimKeyInput keys{clock};
  SimKeyLine line{clock};
  Keyboard keyboard{keys, clock};
  KeyLineService service{&line, clock, keyboard};

  // Leaves port 1 open with RTS on, so that a closed key shows on CTS. ASSERT_EQ needs a function
  // that returns void, and a failure ends only this helper, not the test that called it.
  void selectPortOne() {
    ASSERT_EQ(service.selectPort(1), "");
    service.raiseRts();
  }
};

TEST_F(KeyLineServiceTest, IdleReadWaitsLongOnlyWhileThePortsHelperIsSurelyInItsWait) {
  constexpr Nanos READ_AT = 10'000 * MS;
  struct Case {
    const char* name;
    std::optional<Nanos> watchedSince;  // none: changes must be polled for
    Nanos lastChange;                   // before the read at 10 s; none when negative
    // Virtual time from the start of the read at 10 s to its return when no edge or key cuts it
    // short.
    Nanos expectedWait;
    bool events = false;  // a source of stamped changes (the terminal's, an input device's)
  };
  // In the fifth row the helper has been back in its wait for 0.3 ms at the read, so only the rest
  // of HELPER_BACK_MARGIN is waited. With no time given for the helper, the read falls back to
  // IDLE_WAIT, whether or not the key moved lately.
  const Case cases[] = {
      {"polled port", std::nullopt, -1, KeyLineService::IDLE_WAIT},
      {"polled port, key still for long", std::nullopt, 2 * 1000 * MS, KeyLineService::IDLE_WAIT},
      {"waking port, key still", WATCHED_ALWAYS, -1, KeyLineService::LONG_WAIT},
      {"waking port, 5 ms after a change", WATCHED_ALWAYS, READ_AT - 5 * MS, KeyLineService::LONG_WAIT},
      {"helper back in its wait 0.3 ms before", READ_AT - 300 * US, READ_AT - 5 * MS,
       KeyLineService::HELPER_BACK_MARGIN - 300 * US},
      {"helper between two waits", std::nullopt, READ_AT - 5 * MS, KeyLineService::IDLE_WAIT},
      {"source of events, key still", WATCHED_ALWAYS, -1, KeyLineService::LONG_WAIT, true},
      {"source of events, 5 ms after a change", WATCHED_ALWAYS, READ_AT - 5 * MS, KeyLineService::LONG_WAIT,
       true},
  };
  for (const Case& c : cases) {
    // These objects hide the fixture's members of the same names. Each case needs a clock that
    // starts at 0 again, as the case before left its own beyond 10 s.
    SimClock clock;
    SimKeyInput keys{clock};
    SimKeyLine line{clock};
    Keyboard keyboard{keys, clock};
    KeyLineService service{&line, clock, keyboard};
    line.setWatchedSince(c.watchedSince);
    if (c.events) line.reportEdges();
    service.selectPort(1);
    service.raiseRts();
    // The change is read here, before the measured read. Left unread, it would be reported at 10 s
    // and there would be no idle wait to measure.
    if (c.lastChange >= 0) {
      line.keyDownAt(c.lastChange);
      clock.advance(c.lastChange);
      EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true})) << c.name;
    }
    clock.advance(READ_AT - clock.now());
    EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, c.lastChange >= 0})) << c.name;
    // Nothing is scheduled after the read began, so the clock has moved by exactly the wait the
    // service chose.
    EXPECT_EQ(clock.now() - READ_AT, c.expectedWait) << c.name;
  }
}

// The press at 1 ms is reported at once and starts the settling time. The edges at 1.4, 2 and 5 ms
// fall inside it, and at its end one report covers all three with the final state, open.
TEST_F(KeyLineServiceTest, ChangesWithinTheSettlingTimeAreReportedAsOneAtItsEnd) {
  selectPortOne();
  line.keyDownAt(1 * MS);
  line.keyUpAt(1 * MS + 400 * US);
  line.keyDownAt(2 * MS);
  line.keyUpAt(5 * MS);
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true})) << "the first edge at once";
  EXPECT_EQ(clock.now(), 1 * MS);
  std::vector<Nanos> quietReads;
  KeyLineStatus status;
  while (!(status = service.readStatus()).ctsChanged) {
    // CTS is already off at 1.4 ms, yet the read still says on: a held-back change shows neither
    // as a change nor in the state, so a caller never sees the level move without the flag.
    EXPECT_EQ(status, (KeyLineStatus{false, true})) << "held back, the state as last reported";
    quietReads.push_back(clock.now());
  }
  EXPECT_EQ(status, (KeyLineStatus{true, false})) << "the state at the end of the settling time";
  EXPECT_EQ(clock.now(), 1 * MS + KeyLineService::BOUNCE_SETTLE);
  // No quiet read lies between 5 ms and the report, so the read begun at 5 ms lasted right to the
  // end of the settling time and no further.
  EXPECT_EQ(quietReads, (std::vector<Nanos>{1 * MS + 400 * US, 2 * MS, 5 * MS}))
      << "a wait ends at each edge";
  // The report at the settling time's end gave a new state and settles in turn.
  line.keyDownAt(25 * MS);
  // Reads that time out are passed over here; only the one that brings the change counts.
  while (!(status = service.readStatus()).ctsChanged) {
  }
  EXPECT_EQ(status, (KeyLineStatus{true, true}));
  EXPECT_EQ(clock.now(), 25 * MS) << "a change after the settling time comes at once";
}

TEST_F(KeyLineServiceTest, ACallerMayShortenTheWait) {
  selectPortOne();
  // The argument is an upper limit, not a length: 300 us cuts the wait short, while five times
  // LONG_WAIT leaves it at LONG_WAIT.
  service.readStatus(300 * US);
  EXPECT_EQ(clock.now(), 300 * US);
  service.readStatus(5 * KeyLineService::LONG_WAIT);
  EXPECT_EQ(clock.now(), 300 * US + KeyLineService::LONG_WAIT) << "never longer than it would wait";
  line.keyDownAt(clock.now() + 1 * MS);
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true}));
  const Nanos reported = clock.now();
  // The settling time begun by the CTS report holds back DSR as well. DSR closes 2 ms after the
  // report and the read starts at 3 ms with a limit of 3 ms, so it returns at 6 ms without the
  // change. The next read brings it when BOUNCE_SETTLE is over.
  line.keyDownAt(reported + 2 * MS, KeyContact::Dsr);
  clock.advance(3 * MS);
  EXPECT_EQ(service.readStatus(3 * MS), (KeyLineStatus{false, true})) << "the bounce settle cut short";
  EXPECT_EQ(clock.now(), reported + 6 * MS);
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, true, true, true}));
  EXPECT_EQ(clock.now(), reported + KeyLineService::BOUNCE_SETTLE);
}

TEST_F(KeyLineServiceTest, ReadReturnsAtTheChangeItWaitedFor) {
  selectPortOne();
  line.keyDownAt(300 * US);
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true}));
  EXPECT_EQ(clock.now(), 300 * US);
  // Reading clears the change flag but not the level, which stays on while the key is down.
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, true})) << "the read cleared the change";
}

TEST_F(KeyLineServiceTest, AKeyEndsTheWaitAndAWaitingKeySkipsIt) {
  selectPortOne();
  keys.typeAt(200 * US, "a");
  service.readStatus();
  EXPECT_EQ(clock.now(), 200 * US);
  // Puts the typed key into the keyboard's buffer without taking it out, so the second read finds
  // it waiting and the clock stays at 200 us.
  keyboard.capture();
  service.readStatus();
  EXPECT_EQ(clock.now(), 200 * US) << "a key already waiting is read next, without a wait";
}

TEST_F(KeyLineServiceTest, ChangeBetweenTwoReadsIsReportedWithTheStateOfTheRead) {
  selectPortOne();
  struct Case {
    const char* name;
    std::vector<bool> downs;  // key changes that fall between two reads
    KeyLineStatus expected;
  };
  // All cases run on one line, so each starts from the level the one before left: "nothing"
  // expects on because the key is still down from the second case.
  const Case cases[] = {
      {"press", {true}, {true, true}},
      {"release and press again", {false, true}, {true, true}},
      {"nothing", {}, {false, true}},
      {"release", {false}, {true, false}},
      {"press and release", {true, false}, {true, false}},
  };
  Nanos time = 10 * MS;
  for (const Case& c : cases) {
    // Edges of one case share the same time and take effect in the order they are scheduled.
    // Release and press again thus ends with the key down, and only the change flag shows that it
    // moved.
    for (const bool down : c.downs) down ? line.keyDownAt(time) : line.keyUpAt(time);
    clock.advance(time - clock.now());
    EXPECT_EQ(service.readStatus(), c.expected) << c.name;
    time += 10 * MS;
  }
}

TEST_F(KeyLineServiceTest, PaddleContactsAreReportedOnCtsAndDsrApart) {
  selectPortOne();
  line.keyDownAt(1 * MS, KeyContact::Dsr);
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, false, true, true})) << "the dah side closes";
  EXPECT_EQ(clock.now(), 1 * MS) << "a DSR change ends the wait too";
  // DSR opens and closes at the same instant, so its level is on as before, but its change flag
  // must still be set. CTS closes at that time too, and one read reports both contacts.
  line.keyDownAt(3 * MS, KeyContact::Cts);
  line.keyUpAt(3 * MS, KeyContact::Dsr);
  line.keyDownAt(3 * MS, KeyContact::Dsr);
  clock.advance(4 * MS - clock.now());
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true, true, true}))
      << "a squeeze, the dah side bounced";
  line.keyUpAt(5 * MS, KeyContact::Cts);
  clock.advance(6 * MS - clock.now());
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, false, false, true})) << "the dit side opens";
}

TEST_F(KeyLineServiceTest, CtsNeedsRtsAndTheWiredPort) {
  line.keyDownAt(0);
  ASSERT_EQ(service.selectPort(2), "");
  // RTS is raised on the selected port alone. Port 1 therefore still has it off after the switch,
  // and its closed key passes nothing to CTS until the second raiseRts.
  service.raiseRts();
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, false})) << "the key is on port 1";
  ASSERT_EQ(service.selectPort(1), "");
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, false})) << "RTS is still off on port 1";
  service.raiseRts();
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{true, true})) << "CTS rose with RTS";
}

TEST_F(KeyLineServiceTest, PortStaysOpenAcrossSelections) {
  selectPortOne();
  selectPortOne();
  // Selecting the open port again does not reopen it, but RTS is raised each time the caller asks.
  EXPECT_EQ(line.openedPorts(), std::vector<int>{1});
  EXPECT_EQ(line.rtsRaises(1), 2);
}

TEST_F(KeyLineServiceTest, RefusedPortIsOneLineAndTriedAgainNextTime) {
  line.refusePort(2, "Permission denied");
  EXPECT_EQ(service.selectPort(2), "Cannot open key port COM2: Permission denied");
  // Raising RTS and reading the status must both work after a refused open; they act as if no key
  // were connected.
  service.raiseRts();
  keys.typeAt(20 * MS, "x");
  EXPECT_EQ(service.readStatus(), (KeyLineStatus{false, false}));
  EXPECT_EQ(clock.now(), 20 * MS) << "a loop without a port sleeps until a key";
  service.selectPort(2);
  // The list holds attempts, refused ones included. A port that failed is tried again at the next
  // selection, unlike an open one.
  EXPECT_EQ(line.openedPorts(), (std::vector<int>{2, 2}));
}

TEST_F(KeyLineServiceTest, WithoutSerialPortsEveryOpenFails) {
  // The line pointer may be null. Opening then fails with a message that gives the bare port
  // number, without the COM name a refused port gets.
  KeyLineService none(nullptr, clock, keyboard);
  EXPECT_EQ(none.selectPort(1), "Cannot open key port 1: no serial ports");
  EXPECT_EQ(none.readStatus(), (KeyLineStatus{false, false}));
}

TEST_F(KeyLineServiceTest, EveryEntryIsAStepBoundary) {
  // Handlers run only while this object lives; without it the presses would be dropped and the
  // count would stay 0.
  Keyboard::LiveControls live(keyboard);
  int ran = 0;
  keyboard.armKeyEvent(1, [&ran] { ++ran; });
  // One press before each call, so a rise of the count by one shows that this very call ran the
  // handler.
  keys.pressAt(0, KeyPress::function(1));
  service.selectPort(1);
  EXPECT_EQ(ran, 1);
  keys.pressAt(0, KeyPress::function(1));
  service.raiseRts();
  EXPECT_EQ(ran, 2);
  keys.pressAt(0, KeyPress::function(1));
  service.readStatus();
  EXPECT_EQ(ran, 3);
}

TEST(SimKeyLine, UnreadChangesDoNotHoldVirtualTime) {
  SimClock clock;
  SimKeyLine line(clock);
  line.keyDownAt(5 * MS);
  line.keyUpAt(7 * MS);
  // Only events strictly after the given time count. If the edge at 5 ms were offered again at 5
  // ms because no read took it, the clock could never move on to 7 ms.
  EXPECT_EQ(line.nextEventAfter(0), 5 * MS);
  EXPECT_EQ(line.nextEventAfter(5 * MS), 7 * MS) << "nobody read the port at 5 ms";
  EXPECT_EQ(line.nextEventAfter(7 * MS), std::nullopt);
}

}  // namespace
}  // namespace tonwick
