// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/config_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonwick {
namespace {

// Checks how readProgramOptions merges the configuration file's text with the command line into
// one set of options, or one error. readWith turns a row into that call: it passes the row's
// arguments and a callback that hands over the file's text and counts how often it was asked for.
// The large table compares the merged options or the exact error, and the test after it uses the
// count to show when the file is left alone. The field defaults below are the program's own start
// values, so a row can leave out what it does not change; if a start value changes, its default
// here must follow.
struct Case {
  const char* name = "";
  std::string file = "";  // the configuration file's text; "(none)" for no file
  std::vector<std::string> arguments = {};
  std::string error = "";
  bool showScore = false;
  std::string logPath = "";
  KeyerMode keyer = KeyerMode::Straight;
  int volumePercent = 80;
};

// The count goes out through reads, which the caller sets to 0 first. The callback refers to c and
// reads, so it is good only while this call runs.
CommandLineResult readWith(const Case& c, int& reads) {
  return readProgramOptions(c.arguments, [&] {
    ++reads;
    // In order: the path that error messages quote, the text, a read error, and the home folder
    // that replaces '~'.
    ConfigFileText file{"/home/op/.config/tonwick/tonwick.conf", std::nullopt, "", "/home/op"};
    // For "(none)" the text stays nullopt, which keeps a missing file apart from an empty one.
    if (c.file != "(none)") file.text = c.file;
    return file;
  });
}

// The file's settings come first and the command line's replace them: volume 40 in the file and
// --volume=60 give 60. Conflicts are judged on the merged result, so --paddle-swap is accepted
// when the file sets iambic-a and refused when the command line then sets straight. An error on
// the command line itself is reported ahead of one in the file.
TEST(ConfigFile, OptionsFromTheFileThenTheCommandLine) {
  const Case cases[] = {
      {.name = "no file", .file = "(none)", .arguments = {}, .error = ""},
      {.name = "empty file", .file = "", .arguments = {}, .error = ""},
      {.name = "a flag, a value with a home folder, a mode",
       .file = "# my usual practice\n\nscore\nlog = ~/morse/log.tsv\n  keyer=iambic-b  \n",
       .arguments = {},
       .error = "",
       .showScore = true,
       .logPath = "/home/op/morse/log.tsv",
       .keyer = KeyerMode::IambicB},
      {.name = "DOS line ends and blanks around",
       .file = "volume = 40\r\n\tscore\r\n",
       .arguments = {},
       .error = "",
       .showScore = true,
       .logPath = "",
       .keyer = KeyerMode::Straight,
       .volumePercent = 40},
      {.name = "a value keeps inner blanks and '#'",
       .file = "log = my runs #2.tsv",
       .arguments = {},
       .error = "",
       .showScore = false,
       .logPath = "my runs #2.tsv"},
      {.name = "the command line wins",
       .file = "volume = 40\nlog = a.tsv\n",
       .arguments = {"--volume=60", "--log", "b.tsv"},
       .error = "",
       .showScore = false,
       .logPath = "b.tsv",
       .keyer = KeyerMode::Straight,
       .volumePercent = 60},
      {.name = "the command line adds",
       .file = "score\n",
       .arguments = {"--keyer", "iambic-a"},
       .error = "",
       .showScore = true,
       .logPath = "",
       .keyer = KeyerMode::IambicA},
      {.name = "the file settles the command line's conflict",
       .file = "keyer = iambic-a\n",
       .arguments = {"--paddle-swap"},
       .error = "",
       .showScore = false,
       .logPath = "",
       .keyer = KeyerMode::IambicA},
      {.name = "the file's keyer with a conflict the command line makes",
       .file = "keyer = iambic-a\n",
       .arguments = {"--paddle-swap", "--keyer", "straight"},
       .error = "--paddle-swap needs --keyer iambic-a or iambic-b"},
      {.name = "--no-config skips the file",
       .file = "volume = 40\nbogus\n",
       .arguments = {"--no-config"},
       .error = ""},
      {.name = "--help does not read it", .file = "bogus\n", .arguments = {"--help"}, .error = ""},
      {.name = "an unknown option with its line",
       .file = "score\n\n# fine\ncolour = red\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 4: unknown option 'colour'"},
      {.name = "a dashed name",
       .file = "--score\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: unknown option '--score'"},
      {.name = "a bad value",
       .file = "volume = 101\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: volume takes a whole number from 0 to 100, "
                "not '101'"},
      {.name = "a missing value",
       .file = "log\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: 'log' needs a value (log = FILE)"},
      {.name = "an empty value",
       .file = "log =\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: log needs a file name"},
      {.name = "a value for a flag",
       .file = "score = yes\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: 'score' takes no value"},
      {.name = "an action",
       .file = "version\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: 'version' belongs on the command line only"},
      {.name = "a control character shown",
       .file = "sc\x1bore\n",
       .arguments = {},
       .error = "/home/op/.config/tonwick/tonwick.conf line 1: unknown option 'sc\\x1bore'"},
      {.name = "the command line's own error first",
       .file = "bogus\n",
       .arguments = {"--bogus"},
       .error = "unknown option '--bogus' (try --help)"},
  };
  for (const Case& c : cases) {
    int reads = 0;
    const CommandLineResult result = readWith(c, reads);
    EXPECT_EQ(result.error, c.error) << c.name;
    // After an expected error the options are not looked at, so such rows state none.
    if (!c.error.empty()) continue;
    EXPECT_EQ(result.options.showScore, c.showScore) << c.name;
    EXPECT_EQ(result.options.logPath, c.logPath) << c.name;
    EXPECT_EQ(result.options.handKey.keyer, c.keyer) << c.name;
    EXPECT_EQ(result.options.volumePercent, c.volumePercent) << c.name;
  }
}

// The count shows more than the result could: a file that was read and then ignored would give the
// same options but a count of 1.
TEST(ConfigFile, NotReadWithNoConfigHelpOrVersion) {
  for (const char* option : {"--no-config", "--help", "-h", "-V", "--version"}) {
    int reads = 0;
    readWith(Case{.name = option, .file = "bogus\n", .arguments = {option}}, reads);
    EXPECT_EQ(reads, 0) << option;
  }
  // The counterpart: an ordinary option does read the file, and just once, so the zeros above
  // don't come from a counter that fails to count.
  int reads = 0;
  readWith(Case{.name = "", .file = "score\n", .arguments = {"--score"}}, reads);
  EXPECT_EQ(reads, 1);
}

// The callback reports a failed read in the third field with no text. That message is passed on
// word for word, without the line number that errors inside the file get.
TEST(ConfigFile, AFileThatCannotBeReadIsAnError) {
  const CommandLineResult result = readProgramOptions({}, [] {
    return ConfigFileText{"/home/op/.config/tonwick/tonwick.conf", std::nullopt,
                          "cannot read /home/op/.config/tonwick/tonwick.conf: Permission denied", "/home/op"};
  });
  EXPECT_EQ(result.error, "cannot read /home/op/.config/tonwick/tonwick.conf: Permission denied");
}

}  // namespace
}  // namespace tonwick
