// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/element_weights_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/files/text_files_fixture.h"
#include "support/fatal_message.h"

namespace tonwick {
namespace {

using testing::fatalMessageOf;
using testing::TextFilesRig;

// Runs loadElementWeights on a simulated file system that holds TW-ELE.DTA with the contents of a
// table row. The results are either six weights, copied into the comparable struct below, or the
// message of the fatal error that ended the load, caught by fatalMessageOf. The tests cover the
// number layout, missing or short files, the limits on the weights, and at the end the real data
// file. A rig is built afresh for each row, so no open file or contents carry over.
struct Weights {
  float markWeight, dahLength, elementSpace, characterSpace, wordSpace, keyPort;
  bool operator==(const Weights&) const = default;
};

// The copy goes by position and all six fields are floats, so two swapped here would still
// compile.
Weights asWeights(const ElementWeights& w) {
  return {w.markWeight, w.dahLength, w.elementSpace, w.characterSpace, w.wordSpace, w.keyPort};
}

// GoogleTest finds this function by its name and the namespace of Weights. Without it a failed
// comparison would print raw bytes instead of six numbers.
void PrintTo(const Weights& w, std::ostream* out) {
  *out << w.markWeight << ',' << w.dahLength << ',' << w.elementSpace << ',' << w.characterSpace << ','
       << w.wordSpace << ',' << w.keyPort;
}

TEST(ElementWeightsFile, ReadsTheSixNumbersWhateverTheirLayout) {
  struct Case {
    const char* what;
    std::string contents;
    Weights expected;
  };
  // Commas, blanks and CR LF line ends all separate numbers, and reading stops after the sixth, so
  // the garbage in the fourth row does no harm.
  const Case cases[] = {
      {"three lines", "1,3\r\n1,3,7\r\n1\r\n", {1, 3, 1, 3, 7, 1}},
      {"one line, blanks", "1 3 1 3 7 1\r\n", {1, 3, 1, 3, 7, 1}},
      {"one line, commas", "1,3,1,3,7,1", {1, 3, 1, 3, 7, 1}},
      {"what follows the sixth is not read",
       "1.1,3.2\r\n0.9,3,7\r\n2\r\ngarbage\x1a",
       {1.1f, 3.2f, 0.9f, 3, 7, 2}},
      // The empty line reads as a 0 mark weight, and the key port takes the word space.
      {"empty first line", "\r\n1,3\r\n1,3,7\r\n1\r\n", {0, 1, 3, 1, 3, 7}},
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    rig.fileSystem.addFile("TW-ELE.DTA", c.contents);
    ElementWeights weights;
    loadElementWeights(rig.files, weights);
    EXPECT_EQ(asWeights(weights), c.expected) << c.what;
    // Asking about file number 1 fails with this message once the number is no longer open, which
    // is how the test sees that the loader closed it.
    EXPECT_EQ(fatalMessageOf([&] { rig.files.atEndOfFile(1); }), "Bad file name or number")
        << c.what << ": the file is closed after reading";
  }
}

TEST(ElementWeightsFile, EndsTheProgramWhenTheFileIsMissingOrShort) {
  struct Case {
    const char* what;
    std::optional<std::string> contents;
    const char* message;
  };
  // A line feed alone does not end a number: "3\n1" reads as 31, which leaves four numbers where
  // six are needed. Ctrl-Z ends the file, so the 1 behind it does not count. Its literal is split
  // because \x1a1 would be read as one hex escape.
  const Case cases[] = {
      {"no file", std::nullopt, "File not found"},
      {"five numbers", "1,3\r\n1,3,7\r\n", "Input past end of file"},
      {"line feed line ends: 1, 31, 3, 71", "1,3\n1,3,7\n1\n", "Input past end of file"},
      {"Ctrl-Z before the last",
       "1,3\r\n1,3,7\r\n\x1a"
       "1\r\n",
       "Input past end of file"},
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    if (c.contents) rig.fileSystem.addFile("TW-ELE.DTA", *c.contents);
    ElementWeights weights;
    EXPECT_EQ(fatalMessageOf([&] { loadElementWeights(rig.files, weights); }), c.message) << c.what;
  }
}

TEST(ElementWeightsFile, RefusesWeightsThatWouldMakeADurationNegative) {
  struct Case {
    std::string contents;
    const char* message;  // empty: accepted
  };
  // The dah limit is on a sum: 0.4 + 0.5 - 1 = -0.1 is refused, although both weights are
  // positive. The word space is measured against the character space of the same file, so 3 and 3
  // pass while 3 and 2 do not.
  const Case cases[] = {
      {"-0.1,3,1,3,7,1", "Bad element weights in TW-ELE.DTA: markWeight below 0"},
      {"0,1,1,3,7,1", ""},  // a dit of no length, a dah of one unit
      {"0.5,0.4,1,3,7,1", "Bad element weights in TW-ELE.DTA: dahLength + markWeight - 1 below 0"},
      {"1,0,1,3,7,1", ""},  // a dah as long as the weighting alone
      // A dah a hair below nothing: 1 + dahLength rounds to exactly 1, even in double.
      {"1,-3.8E-29,1,3,7,1", "Bad element weights in TW-ELE.DTA: dahLength + markWeight - 1 below 0"},
      {"1,3.8E-29,1,3,7,1", ""},
      {"3.8E-29,1,1,3,7,1", ""},
      {"1,3,-1,3,7,1", "Bad element weights in TW-ELE.DTA: elementSpace below 0"},
      {"1,3,0,3,7,1", ""},
      {"1,3,1,0.9,7,1", "Bad element weights in TW-ELE.DTA: characterSpace below 1"},
      {"1,3,1,1,1,1", ""},
      {"1,3,1,3,2,1", "Bad element weights in TW-ELE.DTA: wordSpace below characterSpace"},
      {"1,3,1,3,3,-5", ""},  // the key port is not a duration: hand-key practice deals with it
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    rig.fileSystem.addFile("TW-ELE.DTA", c.contents);
    ElementWeights weights;
    const std::string message = fatalMessageOf([&] { loadElementWeights(rig.files, weights); });
    // fatalMessageOf returns "(no fatal error)" when the load runs through, so a row's empty
    // message is replaced by that text.
    EXPECT_EQ(message, *c.message ? c.message : "(no fatal error)") << c.contents;
  }
}

TEST(ElementWeightsFile, TheShippedFileGivesTheStandardWeights) {
  // Binary mode keeps the CR LF pairs as they are on disk. They matter: with bare line feeds the
  // load would run out of numbers.
  std::ifstream shipped(std::string(TONWICK_SHIPPED_DATA_DIR) + "/TW-ELE.DTA", std::ios::binary);
  ASSERT_TRUE(shipped) << "data/TW-ELE.DTA";
  std::ostringstream contents;
  contents << shipped.rdbuf();
  EXPECT_EQ(contents.str(), "1,3\r\n1,3,7\r\n1\r\n");

  TextFilesRig rig;
  rig.fileSystem.addFile("TW-ELE.DTA", contents.str());
  ElementWeights weights;
  loadElementWeights(rig.files, weights);
  // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(asWeights(weights), (Weights{1, 3, 1, 3, 7, 1}));
}

}  // namespace
}  // namespace tonwick
