// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/sim_rig.h"

namespace tonwick {
namespace {

using testing::MS;
using testing::SECOND;
using testing::SimRig;

// Keys Morse text on a simulated straight key with decoding on, then searches the final screen for
// the timing summary that can follow Esc. One helper scripts the whole session and returns the
// screen's rows; the test compares ten keyed letters with five.
constexpr Nanos DIT = 100 * MS;  // 12 wpm

// Hand-key sending with decoding: the text keyed on the straight key with dahs of four
// dits, then Esc.
std::string screenAfterKeying(const std::string& morse) {
  SimRig rig;
  rig.files.addFile("SEND1.TXT", "CQ\r\n");
  rig.state.handKey.decode = true;
  rig.enter(2);
  rig.answer("6");
  rig.enter();
  Nanos time = 1 * SECOND;
  for (const char c : morse) {
    if (c == ' ') {
      // Each element already ends with one dit of silence, so a blank brings the gap to three; the
      // five blanks between the two words make eleven.
      time += 2 * DIT;
      continue;
    }
    rig.keyLine.keyDownAt(time);
    time += c == '.' ? DIT : 4 * DIT;
    rig.keyLine.keyUpAt(time);
    time += DIT;
  }
  rig.keys.typeAt(time + 1 * SECOND, "\x1b");
  rig.run();
  return rig.rowsText(1, 25);
}

TEST(KeyingSummary, TenLettersKeyedThenEscShowTheTimingAndAFewDoNot) {
  // PARIS PARIS: ten letters.
  const std::string paris = ".--. .- .-. .. ...";
  const std::string summary = screenAfterKeying(paris + "     " + paris);
  EXPECT_NE(summary.find("   Your keying"), std::string::npos) << summary;
  EXPECT_NE(summary.find("dah 4.0 (3)"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Dahs are long"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Press any key for the menu"), std::string::npos) << summary;

  // Five letters are too few for a summary, so Esc leads straight to the menu prompt.
  const std::string few = screenAfterKeying(paris);
  EXPECT_EQ(few.find("Your keying"), std::string::npos) << few;
  EXPECT_NE(few.find("Enter menu number (1-7)"), std::string::npos) << few;
}

}  // namespace
}  // namespace tonwick
