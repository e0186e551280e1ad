// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "platform/errors/fatal_report.h"
#include "support/sim_rig.h"

namespace tonwick::testing {
namespace {

// Plays whole simulated sessions into a fatal end and checks the screen, the exit status and the
// key that closes the program; one test calls codeAddress directly. Files and keys are scripted
// first, run() plays them in virtual time, and the rows are read afterwards. This pattern captures
// the message and leaves the line number, module and address open. Indexes into rows count from 0,
// while rowsText counts from 1.
const std::regex ERROR_LINE(
    R"((.+) in line [0-9]+ of module [A-Z ]{8} at address [0-9A-F]{4}:[0-9A-F]{4})");

// The row that holds the error line, or -1.
int findErrorRow(const std::vector<std::string>& rows, const std::string& message) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::smatch match;
    if (std::regex_match(rows[i], match, ERROR_LINE) && match[1] == message) return static_cast<int>(i);
  }
  return -1;
}

TEST(FatalEnd, MissingPracticeFileEndsWithTheReportAndItsKeyPress) {
  SimRig rig;
  rig.enter(2);
  rig.answer("4");
  rig.answer("NOFILE.TXT");
  // The two seconds put the key after the fault, because a key typed in the same instant does not
  // close the program.
  rig.keys.type("q", 2 * SECOND);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.exitStatus.has_value()) << "the key press ends the program";
  EXPECT_EQ(*outcome.exitStatus, 1);
  const auto rows = rig.rows();
  EXPECT_EQ(rows[10], "Enter file name  [ PARIS.TXT ] ? NOFILE.TXT");
  EXPECT_EQ(rows[11], "") << "a line end comes before the message";
  const int errorRow = findErrorRow(rows, "File not found");
  ASSERT_EQ(errorRow, 12) << rig.rowsText(1, 25);
  EXPECT_EQ(rows[13], "");
  EXPECT_EQ(rows[14], "Hit any key to return to system");
}

TEST(FatalEnd, ClosingPromptWaitsForAFreshKey) {
  SimRig rig;
  rig.enter(2);
  rig.answer("4");
  rig.answer("NOFILE.TXT");
  rig.keys.type("abc");  // typed in the instant of the fault: not the answer
  const auto outcome = rig.run();
  EXPECT_TRUE(outcome.idle) << "still waiting for the closing key";
  EXPECT_FALSE(outcome.exitStatus.has_value());
}

TEST(FatalEnd, CtrlBreakAtAPromptPrintsBreakAndTheClosingPrompt) {
  SimRig rig;
  // One Enter answers only the first start-up prompt, so the break arrives at the second.
  rig.enter(1);
  rig.keys.type("ye");
  rig.press(KeyPress::breakKey());
  rig.keys.type(" ", 2 * SECOND);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.exitStatus.has_value());
  EXPECT_EQ(*outcome.exitStatus, 1);
  const auto rows = rig.rows();
  // The prompt is 42 characters long with its last blank; the cut leaves out whatever was typed or
  // printed after it.
  EXPECT_EQ(rows[11].substr(0, 42), "Do you have a color monitor (y/N) [ Y ] ? ");
  EXPECT_NE(rows[11].find("*Break*"), std::string::npos) << rows[11];
  EXPECT_EQ(rows[12], "Hit any key to return to system");
}

TEST(FatalEnd, CodeAddressIsStableAndWellFormed) {
  EXPECT_EQ(codeAddress("setup", 40), codeAddress("setup", 40));
  EXPECT_NE(codeAddress("setup", 40), codeAddress("platform", 40));
  // The second half follows from the line number: 12 gives 0030, which is hexadecimal for 48, or 4
  // * 12.
  EXPECT_TRUE(std::regex_match(codeAddress("sender", 12), std::regex("[0-9A-F]{4}:0030")));
}

}  // namespace
}  // namespace tonwick::testing

namespace tonwick::testing {
namespace {

TEST(FatalEnd, MissingWeightsFileStopsBeforeTheMenu) {
  SimRig rig;
  rig.files.failOpen("TW-ELE.DTA", FileOpenError::NotFound);
  rig.enter(2);
  rig.keys.type("q", 2 * SECOND);
  const auto outcome = rig.run();
  ASSERT_TRUE(outcome.exitStatus.has_value());
  EXPECT_EQ(*outcome.exitStatus, 1);
  const auto rows = rig.rows();
  for (const std::string& row : rows) EXPECT_EQ(row.find("Random"), std::string::npos) << "no menu";
  const int errorRow = findErrorRow(rows, "File not found");
  // Must stop the test on -1: cast to size_t and raised by 2 it would wrap to 1 and check an
  // unrelated row.
  ASSERT_GE(errorRow, 0) << rig.rowsText(1, 25);
  EXPECT_EQ(rows[static_cast<std::size_t>(errorRow) + 2], "Hit any key to return to system");
}

TEST(FatalEnd, ShortWeightsFileIsInputPastEndOfFile) {
  SimRig rig;
  // Ends after two lines, so the third, which holds the key port, is not there to read.
  rig.files.addFile("TW-ELE.DTA", "1,3\r\n1,3,7\r\n");
  rig.enter(2);
  rig.run();
  EXPECT_GE(findErrorRow(rig.rows(), "Input past end of file"), 0) << rig.rowsText(1, 25);
}

}  // namespace
}  // namespace tonwick::testing
