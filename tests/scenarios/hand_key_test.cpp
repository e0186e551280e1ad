// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/time/fast_tick.h"
#include "records/screen_areas.h"
#include "support/sim_rig.h"

namespace tonwick::testing {
namespace {

const std::string ESC(1, KEY_ESC);
// A key-down tone: 200 units of 33 fast ticks.
constexpr FastTicks KEY_TONE_TICKS = 6600;

// A tone requested at this time starts with the next fast tick; a cut requested at this
// time takes effect there too.
FastTicks tickAfter(Nanos time) { return fastTickAt(time) + 1; }

std::string weightsWithKeyPort(const std::string& keyPort) { return "1,3\r\n1,3,7\r\n" + keyPort + "\r\n"; }

// Start-up with its defaults, then menu choice 6 and the send text prompt answered.
// Answers the virtual time at which the oscillator loop starts.
Nanos enterHandKey(SimRig& rig, const std::string& fileAnswer = "") {
  rig.enter(2);
  rig.answer("6");
  if (fileAnswer.empty()) {
    rig.enter();
  } else {
    rig.answer(fileAnswer);
  }
  return rig.keys.lastScriptedTime();
}

// Esc at the given time, then menu choice 7 ends the program.
void leaveAt(SimRig& rig, Nanos time) {
  rig.keys.typeAt(time, ESC);
  rig.answer("7");
}

// One sign on a straight key at 12 wpm (100 ms units) from `time`, its character gap
// after it; an empty code lengthens that gap to a word gap. Answers the time after it.
Nanos keyStraight(SimRig& rig, std::string_view code, Nanos time) {
  for (const char element : code) {
    rig.keyLine.keyDownAt(time);
    time += element == '.' ? 100 * MS : 300 * MS;
    rig.keyLine.keyUpAt(time);
    time += 100 * MS;
  }
  return time + 200 * MS;
}

class HandKey : public ::testing::Test {
 protected:
  SimRig rig;
  HandKey() { rig.files.addFile("SEND1.TXT", "CQ CQ DE TEST\r\nPSE K\r\n"); }

  void runToTheEnd() {
    const auto outcome = rig.run();
    ASSERT_TRUE(outcome.exitStatus.has_value()) << rig.rowsText(1, 25);
    EXPECT_EQ(*outcome.exitStatus, 0);
  }
  std::vector<ScheduledTone> tones() const { return rig.audio.audibleTones(); }
};

TEST_F(HandKey, ListsTheSendTextBelowTheHeader) {
  enterHandKey(rig);
  rig.run();
  EXPECT_EQ(rig.rowsText(1, 16),
            "    freq:  750                wpm:  5                  cwpm: 15\n"
            "    F1\x19, F2\x18                  F3\x19, F4\x18                 F5\x19, F6\x18\n"
            "    Esc for menu, Ctrl-Break to quit, F9 to pause.\n" +
                std::string(80, '-') +
                "\n"
                "ENTER SEND TEXT FILE NAME (???.TXT) [ SEND1.TXT ] ?\n"
                "CQ CQ DE TEST\n"
                "PSE K\n"
                "\n\n\n\n\n\n\n" +
                std::string(80, '-') + "\n");
  EXPECT_EQ(rig.rowsText(16, 25), std::string(9, '\n')) << "the copy window stays empty";
  EXPECT_EQ(rig.files.openedNames().back(), "SEND1.TXT");
}

TEST_F(HandKey, KeyDownSoundsUntilKeyUpAndEscReturnsToTheMenu) {
  const Nanos loopStart = enterHandKey(rig);
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(1 * SECOND + 300 * MS);
  rig.keyLine.keyDownAt(2 * SECOND);
  rig.keyLine.keyUpAt(2 * SECOND + 100 * MS);
  leaveAt(rig, 3 * SECOND);
  runToTheEnd();
  const FastTicks firstStart = tickAfter(1 * SECOND);
  const FastTicks secondStart = tickAfter(2 * SECOND);
  EXPECT_EQ(tones(), (std::vector<ScheduledTone>{
                         {750, firstStart, tickAfter(1 * SECOND + 300 * MS) - firstStart},
                         {750, secondStart, tickAfter(2 * SECOND + 100 * MS) - secondStart},
                     }));
  EXPECT_EQ(rig.keyLine.openedPorts(), std::vector<int>{1});
  EXPECT_EQ(rig.keyLine.rtsRaises(1), 1);
  EXPECT_GT(rig.keyLine.changeReadTimes().front(), loopStart);
}

TEST_F(HandKey, KeyPortIsNormalisedAndChoosesTheSerialPort) {
  struct Case {
    const char* keyPort;
    int port;
    float storedKeyPort;
  };
  for (const Case& c : {Case{"0", 1, 1}, Case{"3", 1, 1}, Case{"-1", 1, 1}, Case{"1", 1, 1},
                        Case{"1.5", 2, 1.5f}, Case{"2", 2, 2}}) {
    SimRig rig;
    rig.files.addFile("TW-ELE.DTA", weightsWithKeyPort(c.keyPort));
    rig.files.addFile("SEND1.TXT", "");
    rig.keyLine.wireToPort(c.port);
    enterHandKey(rig);
    rig.keyLine.keyDownAt(1 * SECOND);
    rig.keyLine.keyUpAt(2 * SECOND);
    leaveAt(rig, 3 * SECOND);
    rig.run();
    EXPECT_EQ(rig.keyLine.openedPorts(), std::vector<int>{c.port}) << "keyPort " << c.keyPort;
    EXPECT_EQ(rig.state.weights.keyPort, c.storedKeyPort) << "keyPort " << c.keyPort;
    EXPECT_EQ(rig.audio.audibleTones().size(), 1u) << "keyPort " << c.keyPort << ": the key is heard";
  }
}

TEST_F(HandKey, KeyAlreadyClosedSoundsAtOnce) {
  rig.keyLine.keyDownAt(0);
  const Nanos loopStart = enterHandKey(rig);
  rig.keyLine.keyUpAt(2 * SECOND);
  leaveAt(rig, 3 * SECOND);
  runToTheEnd();
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0].startTick, tickAfter(loopStart)) << "CTS rose with RTS";
  EXPECT_EQ(tones()[0].endTick(), tickAfter(2 * SECOND));
}

TEST_F(HandKey, HeldKeyFallsSilentAfter200UnitsUntilClosedAgain) {
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(20 * SECOND);
  rig.keyLine.keyDownAt(25 * SECOND);
  rig.keyLine.keyUpAt(26 * SECOND);
  enterHandKey(rig);
  leaveAt(rig, 27 * SECOND);
  runToTheEnd();
  EXPECT_EQ(tones(), (std::vector<ScheduledTone>{
                         {750, tickAfter(1 * SECOND), KEY_TONE_TICKS},
                         {750, tickAfter(25 * SECOND), tickAfter(26 * SECOND) - tickAfter(25 * SECOND)},
                     }));
}

TEST_F(HandKey, KeyDownReportWhileTheToneSoundsLetsItGoOnWithoutWaiting) {
  // The key-up and the next key-down fall between two reads: one change, to on. The key
  // is down again, so its tone goes on; the loop does not wait for the tone's end.
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(3 * SECOND);
  rig.keyLine.keyDownAt(3 * SECOND);
  rig.keyLine.keyUpAt(5 * SECOND);
  rig.keyLine.keyDownAt(6 * SECOND);
  rig.keyLine.keyUpAt(6 * SECOND + 200 * MS);
  enterHandKey(rig);
  leaveAt(rig, 7 * SECOND);
  runToTheEnd();
  EXPECT_EQ(tones(),
            (std::vector<ScheduledTone>{
                {750, tickAfter(1 * SECOND), tickAfter(5 * SECOND) - tickAfter(1 * SECOND)},
                {750, tickAfter(6 * SECOND), tickAfter(6 * SECOND + 200 * MS) - tickAfter(6 * SECOND)},
            }));
  EXPECT_EQ(rig.keyLine.changeReadTimes(),
            (std::vector<Nanos>{1 * SECOND, 3 * SECOND, 5 * SECOND, 6 * SECOND, 6 * SECOND + 200 * MS}))
      << "every change is read when it happens";
}

TEST_F(HandKey, EscWithTheKeyHeldReturnsToTheMenuAtOnce) {
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(3 * SECOND);
  rig.keyLine.keyDownAt(3 * SECOND);  // merged: a key-down report while the tone sounds
  enterHandKey(rig);
  rig.keys.typeAt(6 * SECOND, ESC);
  rig.clock.stopAt(6 * SECOND + 100 * MS);
  EXPECT_TRUE(rig.run().stopped);
  EXPECT_EQ(rig.rows()[1], "  1  Random") << rig.rowsText(1, 25);
  EXPECT_EQ(tones(), (std::vector<ScheduledTone>{
                         {750, tickAfter(1 * SECOND), tickAfter(6 * SECOND) - tickAfter(1 * SECOND)}}))
      << "the tone is cut at the Esc";
}

TEST(HandKeyLatency, TheOutputKeysThroughItsSmallestBufferOnlyWhileTheKeyLoopRuns) {
  struct Case {
    const char* name;
    const char* keyer;  // empty: the straight key
    bool breakOut;      // Ctrl-Break ends the program from inside the loop
  };
  for (const Case& c : {Case{"straight key, Esc", "", false}, Case{"paddles, Esc", "iambic-b", false},
                        Case{"straight key, Ctrl-Break", "", true}}) {
    SimRig rig;
    if (*c.keyer != '\0') rig.state.handKey.keyer = KeyerMode::IambicB;
    rig.files.addFile("SEND1.TXT", "");
    enterHandKey(rig);
    EXPECT_TRUE(rig.audio.latencyModes().empty()) << c.name << ": practice runs keep the deep buffer";
    rig.keyLine.keyDownAt(1 * SECOND);
    rig.keyLine.keyUpAt(1 * SECOND + 100 * MS);
    if (c.breakOut) {
      rig.keys.pressAt(2 * SECOND, KeyPress::breakKey());
      rig.keys.typeAt(3 * SECOND, " ");
    } else {
      leaveAt(rig, 2 * SECOND);
    }
    rig.run();
    EXPECT_EQ(rig.audio.latencyModes(),
              (std::vector<LatencyMode>{LatencyMode::Keying, LatencyMode::WriteAhead}))
        << c.name;
  }
}

TEST_F(HandKey, OneTonePerPressWhateverTheContactsDo) {
  constexpr Nanos US = MS / 1000;
  constexpr Nanos PRESS = 1 * SECOND;
  struct Edge {
    Nanos time;
    bool down;
  };
  struct Case {
    const char* name;
    std::vector<Edge> edges;
    std::vector<ScheduledTone> expected;
  };
  auto tone = [](Nanos from, Nanos to) {
    return ScheduledTone{750, tickAfter(from), tickAfter(to) - tickAfter(from)};
  };
  const Nanos settle = KeyLineService::BOUNCE_SETTLE;
  const Case cases[] = {
      {"3 ms of bounce at the press",
       {{PRESS, true},
        {PRESS + 300 * US, false},
        {PRESS + 700 * US, true},
        {PRESS + 1500 * US, false},
        {PRESS + 3 * MS, true},
        {PRESS + 300 * MS, false}},
       {tone(PRESS, PRESS + 300 * MS)}},
      {"bounce at the release",
       {{PRESS, true}, {PRESS + 300 * MS, false}, {PRESS + 301 * MS, true}, {PRESS + 302 * MS, false}},
       {tone(PRESS, PRESS + 300 * MS)}},
      {"edges 30 us apart",
       {{PRESS, true},
        {PRESS + 30 * US, false},
        {PRESS + 60 * US, true},
        {PRESS + 90 * US, false},
        {PRESS + 120 * US, true},
        {PRESS + 300 * MS, false}},
       {tone(PRESS, PRESS + 300 * MS)}},
      {"a press shorter than the settling time sounds for that time",
       {{PRESS, true}, {PRESS + 4 * MS, false}},
       {tone(PRESS, PRESS + settle)}},
      {"two presses",
       {{PRESS, true}, {PRESS + 60 * MS, false}, {PRESS + 120 * MS, true}, {PRESS + 180 * MS, false}},
       {tone(PRESS, PRESS + 60 * MS), tone(PRESS + 120 * MS, PRESS + 180 * MS)}},
      {"released and closed again between two reads after the tone ran out",
       {{PRESS, true}, {14 * SECOND, false}, {14 * SECOND, true}, {20 * SECOND, false}},
       {{750, tickAfter(PRESS), KEY_TONE_TICKS}, tone(14 * SECOND, 20 * SECOND)}},
  };
  for (const Case& c : cases) {
    SimRig rig;
    rig.files.addFile("SEND1.TXT", "");
    enterHandKey(rig);
    for (const Edge& e : c.edges) e.down ? rig.keyLine.keyDownAt(e.time) : rig.keyLine.keyUpAt(e.time);
    leaveAt(rig, 21 * SECOND);
    EXPECT_EQ(rig.run().exitStatus, 0) << c.name;
    EXPECT_EQ(rig.audio.audibleTones(), c.expected) << c.name;
  }
}

TEST_F(HandKey, PressAndReleaseBetweenTwoReadsEndingOpenIsNoTone) {
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(1 * SECOND);
  enterHandKey(rig);
  leaveAt(rig, 2 * SECOND);
  runToTheEnd();
  EXPECT_TRUE(rig.audio.tones().empty());
  EXPECT_EQ(rig.keyLine.changeReadTimes(), std::vector<Nanos>{1 * SECOND}) << "one change, to off";
}

TEST_F(HandKey, EscWhileAToneSoundsSilencesItAndShowsTheMenu) {
  rig.keyLine.keyDownAt(1 * SECOND);
  enterHandKey(rig);
  rig.keys.typeAt(2 * SECOND, ESC);
  const auto outcome = rig.run();
  EXPECT_TRUE(outcome.idle);
  ASSERT_EQ(tones().size(), 1u);
  EXPECT_EQ(tones()[0].endTick(), tickAfter(2 * SECOND));
  EXPECT_EQ(rig.rows()[1], "  1  Random") << rig.rowsText(1, 25);
}

TEST_F(HandKey, EmptySendFileListsNothingAndTheLoopStartsDirectly) {
  rig.files.addFile("SEND1.TXT", "");
  enterHandKey(rig);
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(2 * SECOND);
  rig.clock.stopAt(2500 * MS);
  rig.run();
  EXPECT_EQ(rig.rowsText(5, 6), "ENTER SEND TEXT FILE NAME (???.TXT) [ SEND1.TXT ] ?\n");
  EXPECT_EQ(tones().size(), 1u);
}

TEST_F(HandKey, LongSendTextScrollsTheSendWindow) {
  std::string text;
  for (int line = 1; line <= 15; ++line) text += "LINE " + std::to_string(line) + "\r\n";
  rig.files.addFile("SEND1.TXT", text);
  enterHandKey(rig);
  rig.run();
  std::string expected;
  for (int line = 7; line <= 15; ++line) expected += "LINE " + std::to_string(line) + "\n";
  EXPECT_EQ(rig.rowsText(5, 15), expected + "\n" + std::string(80, '-'))
      << "the prompt row has scrolled away";
  EXPECT_EQ(rig.rows()[3], std::string(80, '-'));
  EXPECT_EQ(rig.rows()[0].substr(0, 15), "    freq:  750 ");
}

TEST_F(HandKey, SendFileNameAnswerIsTheNextDefault) {
  rig.files.addFile("OTHER.TXT", "OTHER TEXT\r\n");
  enterHandKey(rig);
  rig.keys.typeAt(1 * SECOND, ESC);
  rig.answer("6");
  rig.answer("OTHER.TXT");
  rig.keys.typeAt(2 * SECOND, ESC);
  rig.answer("6");
  rig.enter();
  rig.run();
  EXPECT_EQ(rig.state.settings.sendFileName, "OTHER.TXT");
  EXPECT_EQ(rig.rowsText(5, 6),
            "ENTER SEND TEXT FILE NAME (???.TXT) [ OTHER.TXT ] ?\n"
            "OTHER TEXT");
  EXPECT_EQ(rig.files.openedNames(),
            (std::vector<std::string>{"TW-ELE.DTA", "SEND1.TXT", "OTHER.TXT", "OTHER.TXT"}));
  EXPECT_EQ(rig.keyLine.openedPorts(), std::vector<int>{1}) << "the port stays open between runs";
  EXPECT_EQ(rig.keyLine.rtsRaises(1), 3) << "every run raises RTS again";
}

TEST_F(HandKey, ToneChangesAreHeardAtTheNextKeyDown) {
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(3 * SECOND);
  rig.keyLine.keyDownAt(4 * SECOND);
  rig.keyLine.keyUpAt(5 * SECOND);
  enterHandKey(rig);
  rig.keys.pressAt(2 * SECOND, KeyPress::function(2));  // while the first tone sounds
  rig.keys.pressAt(2 * SECOND + 10 * MS, KeyPress::function(2));
  rig.keys.pressAt(2 * SECOND + 20 * MS, KeyPress::function(1));
  rig.keys.pressAt(2 * SECOND + 30 * MS, KeyPress::function(2));
  leaveAt(rig, 6 * SECOND);
  runToTheEnd();
  ASSERT_EQ(tones().size(), 2u);
  EXPECT_EQ(tones()[0].frequencyHz, 750);
  EXPECT_EQ(tones()[0].endTick(), tickAfter(3 * SECOND)) << "the sounding tone keeps its pitch and length";
  EXPECT_EQ(tones()[1].frequencyHz, 770);
  EXPECT_EQ(rig.state.settings.toneHz, 770.0f);
}

TEST_F(HandKey, HeaderShowsAToneChange) {
  enterHandKey(rig);
  rig.keys.pressAt(1 * SECOND, KeyPress::function(2));
  rig.clock.stopAt(2 * SECOND);
  rig.run();
  EXPECT_EQ(rig.rows()[0].substr(0, 15), "    freq:  760 ");
  EXPECT_EQ(rig.rows()[5], "CQ CQ DE TEST") << "the listing stays";
}

TEST_F(HandKey, PauseStopsReadingTheKeyUntilAKeyEndsIt) {
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keyLine.keyUpAt(3 * SECOND);
  rig.keyLine.keyDownAt(4 * SECOND);
  rig.keyLine.keyUpAt(5 * SECOND);
  rig.keyLine.keyDownAt(8 * SECOND);
  rig.keyLine.keyUpAt(9 * SECOND);
  enterHandKey(rig);
  rig.keys.pressAt(2 * SECOND, KeyPress::function(9));
  rig.keys.typeAt(6 * SECOND, ESC);  // only ends the pause
  leaveAt(rig, 10 * SECOND);
  runToTheEnd();
  // Reads stopped at 2 s; the first read after the pause saw one change, to off.
  EXPECT_EQ(rig.keyLine.changeReadTimes(),
            (std::vector<Nanos>{1 * SECOND, 6 * SECOND, 8 * SECOND, 9 * SECOND}));
  EXPECT_EQ(tones(), (std::vector<ScheduledTone>{
                         {750, tickAfter(1 * SECOND), tickAfter(6 * SECOND) - tickAfter(1 * SECOND)},
                         {750, tickAfter(8 * SECOND), tickAfter(9 * SECOND) - tickAfter(8 * SECOND)},
                     }));
}

TEST_F(HandKey, PauseBannerShowsDuringThePause) {
  enterHandKey(rig);
  rig.keys.pressAt(1 * SECOND, KeyPress::function(9));
  rig.clock.stopAt(2 * SECOND);
  rig.run();
  EXPECT_EQ(rig.rows()[3].substr(22, 27), " Press any key to continue ");
}

TEST_F(HandKey, PortProblemsAreOneLineAndTheLoopStillRuns) {
  struct Case {
    const char* name;
    void (*arrange)(SimKeyLine&);
    const char* line;
    std::size_t tonesHeard;
  };
  const Case cases[] = {
      {"refused", [](SimKeyLine& line) { line.refusePort(1, "No such file or directory"); },
       "Cannot open key port COM1: No such file or directory", 0},
      {"advice", [](SimKeyLine& line) { line.setAdvice(1, "USB latency 16 ms: lower it"); },
       "USB latency 16 ms: lower it", 1},
  };
  for (const Case& c : cases) {
    for (const bool toTheEnd : {false, true}) {
      SimRig rig;
      rig.files.addFile("SEND1.TXT", "PSE K\r\n");
      c.arrange(rig.keyLine);
      enterHandKey(rig);
      rig.keyLine.keyDownAt(1 * SECOND);
      rig.keyLine.keyUpAt(2 * SECOND);
      leaveAt(rig, 3 * SECOND);
      if (!toTheEnd) rig.clock.stopAt(2500 * MS);
      const auto outcome = rig.run();
      if (toTheEnd) {
        EXPECT_EQ(outcome.exitStatus, 0) << c.name << ": Esc returns to the menu";
        continue;
      }
      EXPECT_EQ(rig.rowsText(6, 8), std::string("PSE K\n") + c.line + "\n") << c.name;
      EXPECT_EQ(rig.audio.audibleTones().size(), c.tonesHeard) << c.name;
    }
  }
}

// The adapter pulled out with the key down, 1.5 s in: the tone ends there, one line in
// the send window says so, the loop runs on until Esc, and the next choice 6 opens the
// port again, whose key sounds.
TEST_F(HandKey, APortThatStopsAnsweringIsToldAndOpenedAgainByTheNextChoice6) {
  const auto arrange = [](SimRig& rig) {
    rig.files.addFile("SEND1.TXT", "PSE K\r\n");
    enterHandKey(rig);
    rig.keyLine.keyDownAt(1 * SECOND);
    rig.keyLine.unplugAt(1500 * MS, 1, "Input/output error");
    rig.keyLine.keyUpAt(2 * SECOND);
    rig.keys.typeAt(3 * SECOND, ESC);
    rig.answer("6");
    rig.enter();
    rig.keyLine.keyDownAt(5 * SECOND);
    rig.keyLine.keyUpAt(5300 * MS);
    leaveAt(rig, 6 * SECOND);
  };
  {
    SimRig rig;
    arrange(rig);
    rig.clock.stopAt(2500 * MS);
    rig.run();
    EXPECT_EQ(rig.rowsText(6, 8), "PSE K\nthe key port stopped answering: COM1: Input/output error\n");
    EXPECT_EQ(rig.audio.audibleTones(),
              (std::vector<ScheduledTone>{
                  {750, tickAfter(1 * SECOND), tickAfter(1500 * MS) - tickAfter(1 * SECOND)}}));
  }
  SimRig rig;
  arrange(rig);
  const auto outcome = rig.run();
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_EQ(rig.keyLine.openedPorts(), (std::vector<int>{1, 1}));
  const std::vector<ScheduledTone> heard = rig.audio.audibleTones();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1],
            (ScheduledTone{750, tickAfter(5 * SECOND), tickAfter(5300 * MS) - tickAfter(5 * SECOND)}));
  EXPECT_EQ(rig.platform.keyLine.stopNotices(),
            std::vector<std::string>{"the key port stopped answering: COM1: Input/output error"});
}

// Paddles and the decoder. At 15 wpm with the standard weights a dit sounds 46 fast
// ticks, a dah 141, the element gap 46 (1.416667 and 4.25 units through the tone
// service's rule), so a dit takes 158 ms with its gap and a dah 321 ms.
constexpr FastTicks DIT_TICKS = 46;
constexpr FastTicks DAH_TICKS = 141;
constexpr FastTicks ELEMENT_GAP_TICKS = 46;

// "CQ" on the paddles from `start`, as a hand keys it: for C the dah paddle, the dit
// paddle squeezed in, the dah let go in the second dah and the dit in the last dit; for
// Q the dah paddle held, the dit paddle pressed in the second dah and let go in the dit,
// the dah let go in the last dah. Both modes read it alike.
void paddleCq(SimKeyLine& line, Nanos start, bool swapped) {
  const KeyContact dit = swapped ? KeyContact::Dsr : KeyContact::Cts;
  const KeyContact dah = swapped ? KeyContact::Cts : KeyContact::Dsr;
  line.keyDownAt(start, dah);
  line.keyDownAt(start + 50 * MS, dit);
  line.keyUpAt(start + 600 * MS, dah);
  line.keyUpAt(start + 850 * MS, dit);
  line.keyDownAt(start + 1100 * MS, dah);
  line.keyDownAt(start + 1500 * MS, dit);
  line.keyUpAt(start + 1800 * MS, dit);
  line.keyUpAt(start + 2000 * MS, dah);
}

// The marks as dits and dahs, a blank where a gap is longer than an element gap.
std::string elementsOf(const std::vector<ScheduledTone>& marks) {
  std::string elements;
  for (std::size_t i = 0; i < marks.size(); ++i) {
    if (i > 0 && marks[i].startTick != marks[i - 1].endTick() + ELEMENT_GAP_TICKS) elements += ' ';
    elements += marks[i].lengthTicks == DIT_TICKS ? "." : marks[i].lengthTicks == DAH_TICKS ? "-" : "?";
  }
  return elements;
}

// With an output that takes its samples ahead of what is heard (6 ticks, about 10 ms: a
// sound server's period or two), the keyer still chooses each element in time to join
// its gap back to back.
TEST_F(HandKey, PaddlesKeyCqAtTheSendersElementLengthsAndTheDecoderReadsIt) {
  struct Case {
    KeyerMode keyer;
    bool swapped;
    bool decode;
    FastTicks outputLead = 0;
  };
  for (const Case c : {Case{KeyerMode::IambicA, false, true}, Case{KeyerMode::IambicB, false, true},
                       Case{KeyerMode::IambicB, true, true}, Case{KeyerMode::IambicA, false, false},
                       Case{KeyerMode::IambicB, false, true, 6}, Case{KeyerMode::IambicA, false, true, 6}}) {
    const std::string name = std::string(c.keyer == KeyerMode::IambicA ? "mode A" : "mode B") +
                             (c.swapped ? ", swapped" : "") + (c.decode ? "" : ", no decoding") +
                             (c.outputLead > 0 ? ", output ahead by " + std::to_string(c.outputLead) : "");
    SimRig rig;
    rig.files.addFile("SEND1.TXT", "CQ\r\n");
    rig.state.handKey = {c.keyer, c.swapped, c.decode};
    rig.audio.setLeadTicks(c.outputLead);
    enterHandKey(rig);
    paddleCq(rig.keyLine, 1 * SECOND, c.swapped);
    leaveAt(rig, 5 * SECOND);
    rig.clock.stopAt(4900 * MS);
    EXPECT_TRUE(rig.run().stopped) << name;
    const std::vector<ScheduledTone> marks = rig.audio.audibleTones();
    EXPECT_EQ(elementsOf(marks), "-.-. --.-") << name;
    EXPECT_EQ(marks.front().startTick, tickAfter(1 * SECOND) + c.outputLead)
        << name << ": the first dah starts at once";
    EXPECT_EQ(
        rig.rowsText(COPY_WINDOW_TOP_ROW, COPY_WINDOW_BOTTOM_ROW),
        std::string(c.decode ? "CQ" : "") + std::string(COPY_WINDOW_BOTTOM_ROW - COPY_WINDOW_TOP_ROW, '\n'))
        << name;
    EXPECT_EQ(rig.rows()[5], "CQ") << name << ": the listing stays";
  }
}

// Squeezes held steady through the release, through the whole hand-key loop, which reads
// the paddles only when a contact changes and when the next element is due. The second
// paddle closes 20 ms after the first; both are let go inside the last element of the
// squeeze (the third of a dah-first one, the second of a dit-first one), 0 to 8 ms apart,
// either first: mode B adds exactly the opposite element, mode A none.
TEST_F(HandKey, SqueezesLetGoInsideAnElementAreCOrKAndROrA) {
  struct Squeeze {
    bool dahFirst;
    FastTicks elementFrom, elementTo;  // the last element and its gap, from the first mark's start
    const char* modeA;
    const char* modeB;
  };
  const FastTicks dit = DIT_TICKS + ELEMENT_GAP_TICKS;
  const FastTicks dah = DAH_TICKS + ELEMENT_GAP_TICKS;
  for (const Squeeze squeeze : {Squeeze{true, dah + dit, 2 * dah + dit, "-.-", "-.-."},
                                Squeeze{false, dit, dit + dah, ".-", ".-."}}) {
    for (const Nanos letGo : {5 * MS, 60 * MS, 120 * MS, 180 * MS, 240 * MS, 290 * MS}) {
      for (const Nanos apart : {0 * MS, 4 * MS, 8 * MS}) {
        for (const bool ditLetGoFirst : {true, false}) {
          for (const KeyerMode keyer : {KeyerMode::IambicA, KeyerMode::IambicB}) {
            SimRig rig;
            rig.files.addFile("SEND1.TXT", "CQ\r\n");
            rig.state.handKey.keyer = keyer;
            enterHandKey(rig);
            const Nanos start = 1 * SECOND;
            const FastTicks firstMark = tickAfter(start);
            rig.keyLine.keyDownAt(start, squeeze.dahFirst ? KeyContact::Dsr : KeyContact::Cts);
            rig.keyLine.keyDownAt(start + 20 * MS, squeeze.dahFirst ? KeyContact::Cts : KeyContact::Dsr);
            const Nanos firstUp = startOfFastTick(firstMark + squeeze.elementFrom) + letGo;
            ASSERT_LT(firstUp + apart + 10 * MS, startOfFastTick(firstMark + squeeze.elementTo - 1));
            rig.keyLine.keyUpAt(firstUp, ditLetGoFirst ? KeyContact::Cts : KeyContact::Dsr);
            rig.keyLine.keyUpAt(firstUp + apart, ditLetGoFirst ? KeyContact::Dsr : KeyContact::Cts);
            rig.clock.stopAt(3 * SECOND);
            EXPECT_TRUE(rig.run().stopped);
            const std::string name = std::string(squeeze.dahFirst ? "dah" : "dit") + " first, let go " +
                                     std::to_string(letGo / MS) + " ms into the element, the " +
                                     (ditLetGoFirst ? "dit" : "dah") + " " + std::to_string(apart / MS) +
                                     " ms earlier, mode " + (keyer == KeyerMode::IambicA ? "A" : "B");
            EXPECT_EQ(elementsOf(rig.audio.audibleTones()),
                      keyer == KeyerMode::IambicA ? squeeze.modeA : squeeze.modeB)
                << name;
          }
        }
      }
    }
  }
}

TEST_F(HandKey, DecodedStraightKeyAtItsOwnSpeed) {
  // 12 wpm, 100 ms units, against the header's 15 wpm.
  rig.state.handKey.decode = true;
  enterHandKey(rig);
  Nanos time = 1 * SECOND;
  for (const std::string code : {"-.-.", "--.-", "", "-.-"}) time = keyStraight(rig, code, time);
  leaveAt(rig, time + 1 * SECOND);
  rig.clock.stopAt(time + 900 * MS);
  EXPECT_TRUE(rig.run().stopped);
  EXPECT_EQ(rig.rows()[COPY_WINDOW_TOP_ROW - 1], "CQ K");
  EXPECT_EQ(tones().size(), 11u) << "every mark sounds as without decoding";
}

// Decoded text fills a copy line as typed copy does: 77 signs, then the next line.
TEST_F(HandKey, DecodedTextWrapsAsTypedCopy) {
  rig.state.handKey.decode = true;
  enterHandKey(rig);
  const std::string word = "PARIS";
  const char* const codes[] = {".--.", ".-", ".-.", "..", "..."};
  Nanos time = 1 * SECOND;
  const std::size_t signs = COPY_LINE_KEYS + 3;
  for (std::size_t sign = 0; sign < signs; ++sign) time = keyStraight(rig, codes[sign % word.size()], time);
  leaveAt(rig, time + 1 * SECOND);
  rig.clock.stopAt(time + 900 * MS);
  EXPECT_TRUE(rig.run().stopped);
  std::string sent;
  while (sent.size() < signs) sent += word;
  sent.resize(signs);
  EXPECT_EQ(rig.rows()[COPY_WINDOW_TOP_ROW - 1], sent.substr(0, COPY_LINE_KEYS));
  EXPECT_EQ(rig.rows()[COPY_WINDOW_TOP_ROW], sent.substr(COPY_LINE_KEYS));
}

TEST_F(HandKey, KeyerSpeedFollowsTheCharacterSpeedLive) {
  // F6 to 16 wpm: a dit of 1.328125 units, 43 fast ticks, and its gap as long.
  rig.state.handKey.keyer = KeyerMode::IambicB;
  enterHandKey(rig);
  rig.keyLine.keyDownAt(1 * SECOND);
  rig.keys.pressAt(1500 * MS, KeyPress::function(6));
  rig.keyLine.keyUpAt(2 * SECOND);
  rig.clock.stopAt(2500 * MS);
  EXPECT_TRUE(rig.run().stopped);
  const std::vector<ScheduledTone> marks = tones();
  ASSERT_GE(marks.size(), 4u);
  EXPECT_EQ(marks.front().lengthTicks, DIT_TICKS);
  EXPECT_EQ(marks[1].startTick, marks[0].endTick() + ELEMENT_GAP_TICKS);
  EXPECT_EQ(marks.back().lengthTicks, 43);
  EXPECT_EQ(marks.back().startTick, marks[marks.size() - 2].endTick() + 43);
  EXPECT_EQ(rig.rows()[0].substr(54), " cwpm: 16");
}

TEST_F(HandKey, AStraightKeyIgnoresTheDahContact) {
  rig.state.handKey.decode = true;
  rig.keyLine.keyDownAt(1 * SECOND, KeyContact::Dsr);
  rig.keyLine.keyUpAt(2 * SECOND, KeyContact::Dsr);
  enterHandKey(rig);
  leaveAt(rig, 3 * SECOND);
  runToTheEnd();
  EXPECT_TRUE(tones().empty());
}

}  // namespace
}  // namespace tonwick::testing
