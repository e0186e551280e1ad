// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/practice_rig.h"

namespace tonwick::testing {
namespace {

// Feeds the simulated program weights and practice text as byte-order-marked files, UTF-8, slow or
// silent pipes and a number that never ends. Each test scripts the input and the keys first, then
// runs and judges the result by the screen rows, the weights read, the virtual clock or the tones
// sent. A run whose script is used up while the program waits for a key ends as idle, not with an
// exit status.
const std::string BOM = "\xEF\xBB\xBF";

// The whole row must match, with the module name filling eight places. The message goes into the
// pattern unescaped, so it must hold no regex signs with a special meaning.
bool showsError(const std::vector<std::string>& rows, const std::string& message) {
  const std::regex errorLine(message +
                             R"( in line [0-9]+ of module [A-Z ]{8} at address [0-9A-F]{4}:[0-9A-F]{4})");
  for (const std::string& row : rows) {
    if (std::regex_match(row, errorLine)) return true;
  }
  return false;
}

bool showsText(const std::vector<std::string>& rows, const std::string& text) {
  for (const std::string& row : rows) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

// The marks of the tones sent, as dits and dahs, characters apart by a blank.
std::string codesSent(const SimAudioOutput& audio) {
  std::string codes;
  FastTicks lastEnd = -1;
  for (const ScheduledTone& tone : audio.audibleTones()) {
    // At 5/15 wpm a dit and an element gap last 46 ticks, a dah 141, and the silence between
    // characters 46 + 831 = 877, so 100 parts both pairs. A word gap also gives just one blank.
    // The start value -1 keeps a blank from leading the text.
    if (lastEnd >= 0 && tone.startTick - lastEnd > 100) codes += ' ';
    codes += tone.lengthTicks > 100 ? '-' : '.';
    lastEnd = tone.endTick();
  }
  return codes;
}

TEST(PresentDayFiles, AWeightsFileWithAByteOrderMarkReadsAsWithout) {
  SimRig rig;
  rig.files.addFile("TW-ELE.DTA", BOM + "1.2,3\r\n1,3,7\r\n1\r\n");
  rig.enter(2);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.idle) << rig.rowsText(1, 25);
  // The weights are read before the menu appears, so its prompt shows that the file was accepted.
  ASSERT_TRUE(showsText(rig.rows(), "Enter menu number (1-7)")) << rig.rowsText(1, 25);
  EXPECT_FLOAT_EQ(rig.state.weights.markWeight, 1.2f) << "the mark before the first number is skipped";
  EXPECT_FLOAT_EQ(rig.state.weights.dahLength, 3);
  EXPECT_FLOAT_EQ(rig.state.weights.wordSpace, 7);
}

// The same practice text written three ways: a-umlaut is a sign of the table, the capitals
// U-umlaut and O-umlaut and the euro sign are characters without an entry.
TEST(PresentDayFiles, AUtf8PracticeFileIsSentAsItsCodePage437Text) {
  const std::string utf8 = "K\xC3\xA4se \xC3\x9C \xC3\x96l \xE2\x82\xAC\r\n";
  // Code page 437 has no euro sign, so a backslash stands in its place; the three UTF-8 bytes must
  // likewise show as one backslash, not three.
  const std::string codePage437 = "K\x84se \x9A \x99l \\\r\n";
  struct Case {
    const char* what;
    std::string contents;
  };
  const Case cases[] = {
      {"UTF-8", utf8}, {"UTF-8 with a byte order mark", BOM + utf8}, {"code page 437", codePage437}};
  for (const Case& c : cases) {
    PracticeRig rig;
    rig.useFile(c.contents);
    ASSERT_EQ(rig.runPracticeSession(), PracticeRig::Ended::Returned) << c.what;
    EXPECT_EQ(rig.rows()[4], "K\x84SE \\ \\L \\") << c.what;
    // K, a-umlaut, S, E; the capital U-umlaut has no entry; L.
    EXPECT_EQ(codesSent(rig.audio), "-.- .-.- ... . .-..") << c.what;
  }
}

TEST(PresentDayFiles, AWeightsFileThatIsAPipeIsWaitedForAndCtrlBreakEndsTheWait) {
  SimRig rig;
  rig.files.addPipe("TW-ELE.DTA", {}, false);  // a writer that never writes
  rig.enter(2);
  rig.press(KeyPress::breakKey(), 5 * SECOND);
  // Answers the prompt to hit any key, without which the program would not exit.
  rig.keys.type(" ", 2 * SECOND);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.exitStatus.has_value()) << rig.rowsText(1, 25);
  EXPECT_EQ(*outcome.exitStatus, 1);
  EXPECT_GE(rig.clock.now(), 5 * SECOND) << "the program waited for the pipe until the break";
  EXPECT_TRUE(showsText(rig.rows(), "*Break*")) << rig.rowsText(1, 25);
  EXPECT_TRUE(showsText(rig.rows(), "Hit any key to return to system"));
}

TEST(PresentDayFiles, WeightsThatArriveLateThroughAPipeAreRead) {
  SimRig rig;
  // The second line, 1,3,7, is split between the two arrivals, so the reader must wait in the
  // middle of a line and join the parts.
  rig.files.addPipe("TW-ELE.DTA", {{3 * SECOND, "1,3\r\n1,"}, {6 * SECOND, "3,7\r\n1\r\n"}}, true);
  rig.enter(2);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.idle) << rig.rowsText(1, 25);
  EXPECT_TRUE(showsText(rig.rows(), "Enter menu number (1-7)")) << rig.rowsText(1, 25);
  EXPECT_GE(rig.clock.now(), 6 * SECOND);
  EXPECT_FLOAT_EQ(rig.state.weights.wordSpace, 7);
}

TEST(PresentDayFiles, CtrlBreakEndsAPracticeRunWaitingForItsPipe) {
  SimRig rig;
  rig.files.addPipe("SLOW.TXT", {{1 * SECOND, "PARIS "}}, false);
  rig.enter(2);
  rig.answer("4");
  rig.answer("SLOW.TXT");
  rig.enter(2);  // the two speeds
  rig.press(KeyPress::breakKey(), 30 * SECOND);
  rig.keys.type(" ", 2 * SECOND);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.exitStatus.has_value()) << rig.rowsText(1, 25);
  // No line end came through the pipe, so the break report follows the text on the same row.
  EXPECT_EQ(rig.rows()[4], "PARIS *Break*") << "what arrived was sent, then the wait was broken";
}

TEST(PresentDayFiles, AWeightsNumberWithoutEndIsOverflow) {
  // What /dev/zero gives: zero bytes, none of which ends a number item.
  SimRig rig;
  // Built by count, because a string literal would be cut at its first zero byte.
  rig.files.addFile("TW-ELE.DTA", std::string(40'000, '\0'));
  rig.enter(2);
  rig.run();
  EXPECT_TRUE(showsError(rig.rows(), "Overflow")) << rig.rowsText(1, 25);
}

}  // namespace
}  // namespace tonwick::testing
