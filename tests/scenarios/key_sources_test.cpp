// SPDX-License-Identifier: GPL-3.0-or-later
// Hand-key practice with a key source that reports stamped changes (the terminal's key
// events, an input device's), against the serial port's lines: the same keying gives the
// same sound, keyer, decoding and pause, and marks keep the lengths their stamps say.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/time/fast_tick.h"
#include "support/sim_rig.h"

namespace tonwick::testing {
namespace {

const std::string ESC(1, KEY_ESC);

FastTicks tickAfter(Nanos time) { return fastTickAt(time) + 1; }

enum class Source { Serial, Events };

struct Keying {
  const char* name;
  bool heard;
  HandKeyOptions options;
  std::function<void(SimKeyLine&)> script;
  std::function<void(SimKeyInput&)> keys = [](SimKeyInput&) {};
};

struct Heard {
  std::vector<ScheduledTone> tones;
  std::string copyWindow;
  bool ended = false;
};

// Start-up with its defaults, then choice 6 with the send text prompt answered.
void enterHandKey(SimRig& rig, Source source, const std::string& sendText = "") {
  rig.files.addFile("SEND1.TXT", sendText);
  if (source == Source::Events) rig.keyLine.reportEdges();
  rig.enter(2);
  rig.answer("6");
  rig.enter();
}

// Choice 6 from the menu, the keying, Esc at 12 s and choice 7.
Heard keyThrough(Source source, const Keying& keying) {
  SimRig rig;
  rig.state.handKey = keying.options;
  enterHandKey(rig, source, "CQ\r\n");
  keying.script(rig.keyLine);
  keying.keys(rig.keys);
  rig.keys.typeAt(12 * SECOND, ESC);
  rig.answer("7");
  const auto outcome = rig.run();
  return {rig.audio.audibleTones(), rig.rowsText(16, 17), outcome.exitStatus == 0};
}

void press(SimKeyLine& line, Nanos from, Nanos to, KeyContact contact = KeyContact::Cts) {
  line.keyDownAt(from, contact);
  line.keyUpAt(to, contact);
}

TEST(KeySources, EveryKeyingSoundsAsOnTheSerialPort) {
  const HandKeyOptions straight{};
  const HandKeyOptions decoded{KeyerMode::Straight, false, true};
  const HandKeyOptions paddlesB{KeyerMode::IambicB, false, true};
  const HandKeyOptions paddlesSwapped{KeyerMode::IambicA, true, true};
  const auto cq = [](KeyContact dit, KeyContact dah) {
    return [dit, dah](SimKeyLine& line) {
      line.keyDownAt(1000 * MS, dah);
      line.keyDownAt(1050 * MS, dit);
      line.keyUpAt(1600 * MS, dah);
      line.keyUpAt(1850 * MS, dit);
      line.keyDownAt(2100 * MS, dah);
      line.keyDownAt(2500 * MS, dit);
      line.keyUpAt(2800 * MS, dit);
      line.keyUpAt(3000 * MS, dah);
    };
  };
  const Keying keyings[] = {
      {"presses", true, straight,
       [](SimKeyLine& line) {
         press(line, 1 * SECOND, 1300 * MS);
         press(line, 2 * SECOND, 2100 * MS);
       }},
      {"bounce at the press and the release", true, straight,
       [](SimKeyLine& line) {
         press(line, 1 * SECOND, 1001 * MS);
         press(line, 1002 * MS, 1300 * MS);
         press(line, 1301 * MS, 1302 * MS);
       }},
      {"a press shorter than the settling time", true, straight,
       [](SimKeyLine& line) { press(line, 1 * SECOND, 1004 * MS); }},
      {"held past the key tone", true, straight,
       [](SimKeyLine& line) { press(line, 1 * SECOND, 11900 * MS); }},
      {"the dah contact on a straight key", false, straight,
       [](SimKeyLine& line) { press(line, 1 * SECOND, 2 * SECOND, KeyContact::Dsr); }},
      {"decoded straight key", true, decoded,
       [](SimKeyLine& line) {
         Nanos time = 1 * SECOND;
         for (const char element : std::string("-.-. --.-")) {
           if (element == ' ') {
             time += 200 * MS;
             continue;
           }
           const Nanos length = element == '.' ? 100 * MS : 300 * MS;
           press(line, time, time + length);
           time += length + 100 * MS;
         }
       }},
      {"paddles, mode B", true, paddlesB, cq(KeyContact::Cts, KeyContact::Dsr)},
      {"paddles swapped, mode A", true, paddlesSwapped, cq(KeyContact::Dsr, KeyContact::Cts)},
      {"paused with F9 while keying", true, straight,
       [](SimKeyLine& line) {
         press(line, 1 * SECOND, 3 * SECOND);
         press(line, 4 * SECOND, 5 * SECOND);
         press(line, 8 * SECOND, 9 * SECOND);
       },
       [](SimKeyInput& keys) {
         keys.pressAt(2 * SECOND, KeyPress::function(9));
         keys.typeAt(6 * SECOND, ESC);  // only ends the pause
       }},
  };
  for (const Keying& keying : keyings) {
    const Heard serial = keyThrough(Source::Serial, keying);
    const Heard events = keyThrough(Source::Events, keying);
    ASSERT_TRUE(serial.ended && events.ended) << keying.name;
    EXPECT_EQ(!serial.tones.empty(), keying.heard) << keying.name;
    EXPECT_EQ(events.tones, serial.tones) << keying.name;
    EXPECT_EQ(events.copyWindow, serial.copyWindow) << keying.name;
  }
}

// A key source read late (the program busy for a moment) still gives each mark the length
// its stamps say: the release is heard as long after its stamp as the press was.
TEST(KeySources, MarksKeepTheirStampedLengthsWhenHandedOverLate) {
  struct Case {
    const char* name;
    Nanos pressLate, releaseLate;
  };
  for (const Case& c :
       {Case{"both 30 ms late", 30 * MS, 30 * MS}, Case{"only the press 30 ms late", 30 * MS, 0},
        Case{"only the release 30 ms late", 0, 30 * MS}}) {
    SimRig rig;
    enterHandKey(rig, Source::Events);
    rig.keyLine.keyDownAt(1 * SECOND, KeyContact::Cts, c.pressLate);
    rig.keyLine.keyUpAt(1300 * MS, KeyContact::Cts, c.releaseLate);
    rig.keys.typeAt(2 * SECOND, ESC);
    rig.answer("7");
    ASSERT_EQ(rig.run().exitStatus, 0) << c.name;
    const std::vector<ScheduledTone> tones = rig.audio.audibleTones();
    ASSERT_EQ(tones.size(), 1u) << c.name;
    const Nanos heardLate = c.pressLate;
    EXPECT_EQ(tones[0].startTick, tickAfter(1 * SECOND + heardLate)) << c.name;
    // Where only the release is late the mark is longer by that: a release cannot be heard
    // before it has been seen.
    const Nanos releaseHeard = 1300 * MS + std::max(heardLate, c.releaseLate);
    EXPECT_EQ(tones[0].endTick(), tickAfter(releaseHeard)) << c.name;
  }
}

TEST(KeySources, TheKeyIsReadOnlyWhileTheLoopRunsAndAKeyDownAtItsStartSounds) {
  SimRig rig;
  rig.keyLine.keyDownAt(0);  // held since before the loop; an earlier press is not told
  enterHandKey(rig, Source::Events);
  const Nanos loopStart = rig.keys.lastScriptedTime();
  rig.keyLine.keyUpAt(2 * SECOND);
  rig.keys.typeAt(3 * SECOND, ESC);
  rig.keyLine.keyDownAt(4 * SECOND);  // at the menu: nobody reads it
  rig.keyLine.keyUpAt(4100 * MS);
  rig.answer("6", 2 * SECOND);
  rig.enter();
  rig.keys.typeAt(8 * SECOND, ESC);
  rig.answer("7");
  EXPECT_EQ(rig.run().exitStatus, 0);
  EXPECT_FALSE(rig.keyLine.taken(1));
  EXPECT_EQ(rig.keyLine.rtsRaises(1), 2);
  EXPECT_EQ(rig.keyLine.releases(1), 2) << "given back at each Esc";
  ASSERT_EQ(rig.audio.audibleTones().size(), 1u) << "the press at the menu is not heard later";
  EXPECT_EQ(rig.audio.audibleTones()[0].startTick, tickAfter(loopStart));
  EXPECT_EQ(rig.audio.audibleTones()[0].endTick(), tickAfter(2 * SECOND));
}

TEST(KeySources, AFatalEndGivesTheKeyBack) {
  SimRig rig;
  enterHandKey(rig, Source::Events);
  rig.keys.pressAt(rig.keys.lastScriptedTime() + 1 * SECOND, KeyPress::breakKey());
  rig.keys.type("x", 1 * SECOND);  // the key press that closes the report
  const auto outcome = rig.run();
  EXPECT_TRUE(outcome.exitStatus.has_value()) << rig.rowsText(1, 25);
  EXPECT_EQ(rig.keyLine.rtsRaises(1), 1);
  EXPECT_EQ(rig.keyLine.releases(1), 1);
  EXPECT_FALSE(rig.keyLine.taken(1));
}

}  // namespace
}  // namespace tonwick::testing
