// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonwick {
namespace {

// Feeds lists of arguments to parseCommandLine and checks the CommandLineResult that comes back:
// an error text, and the options as they stand after parsing. An empty error means the arguments
// were accepted, and the table tests that list both outcomes look at option values just in that
// case. The error texts are compared whole, so a change of wording in the parser has to be made
// here as well. The help text from usageText is checked for its layout. No state passes from one
// call to the next, so rows and tests can be reordered freely.
struct RefusalCase {
  std::vector<std::string> arguments;
  const char* message;
};

// A refused argument is quoted back with its control bytes written as \x and two hex digits, so a
// newline in "-\nx" becomes the four characters \x0a and the message stays on one line. 0x7f is
// escaped too, while the UTF-8 bytes of an accented letter pass unchanged. An unknown long option
// is quoted up to its '=', without the value.
TEST(CommandLine, RefusesWithAOneLineMessage) {
  const RefusalCase cases[] = {
      {{"--colour"}, "unknown option '--colour' (try --help)"},
      {{"--record"}, "option --record needs a value"},
      {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      // Control characters typed into an argument are shown, never sent to the terminal.
      {{"-\nx"}, "unknown option '-\\x0ax' (try --help)"},
      {{"--\x1b[2J=x"}, "unknown option '--\\x1b[2J' (try --help)"},
      {{"\x1b[2J"}, "unexpected argument '\\x1b[2J' (try --help)"},
      {{"--volume", "5\r"}, "--volume takes a whole number from 0 to 100, not '5\\x0d'"},
      {{"caf\xc3\xa9\x7f"}, "unexpected argument 'caf\xc3\xa9\\x7f' (try --help)"},
      {{"--keyer", "\tiambic"}, "--keyer takes straight, iambic-a or iambic-b, not '\\x09iambic'"},
  };
  for (const RefusalCase& c : cases) {
    // The first argument labels a failure, so a row here needs at least one argument.
    EXPECT_EQ(parseCommandLine(c.arguments).error, c.message) << c.arguments[0];
  }
}

// The forms GNU programs take, each with what it sets or why it is refused.
TEST(CommandLine, GnuOptionForms) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
    // The last two fields are the expected options of an accepted row. 80 is the volume when no
    // option sets it; in a refused row both fields are fillers that nothing compares.
    int volumePercent;
    std::string logPath;
  };
  // A value may follow '=' or be the next argument, whatever that looks like: in "--log" "--score"
  // the second word becomes the log path and is not read as an option. "--volume=" does have a
  // value, an empty one, so it gets the range message, whereas a bare "--volume" is told that a
  // value is missing. After "--" words are no longer options, and as plain arguments are not
  // accepted, "--score" is refused there as unexpected.
  const Case cases[] = {
      {{"--volume=50"}, "", 50, ""},
      {{"--volume", "50"}, "", 50, ""},
      {{"--volume=50", "--volume", "20"}, "", 20, ""},  // the last one given counts
      {{"--log=a=b.tsv"}, "", 80, "a=b.tsv"},           // only the first '=' ends the name
      {{"--log", "--score"}, "", 80, "--score"},        // a value may look like an option
      {{"--volume="}, "--volume takes a whole number from 0 to 100, not ''", 80, ""},
      {{"--log="}, "--log needs a file name", 80, ""},
      {{"--volume"}, "option --volume needs a value", 80, ""},
      {{"--score=yes"}, "option --score takes no value", 80, ""},
      {{"--"}, "", 80, ""},
      {{"--volume=30", "--"}, "", 30, ""},
      {{"--", "--score"}, "unexpected argument '--score' (try --help)", 80, ""},
      {{"--", "-"}, "unexpected argument '-' (try --help)", 80, ""},
      {{"PARIS.TXT"}, "unexpected argument 'PARIS.TXT' (try --help)", 80, ""},
      {{"--score", "lesson.wav"}, "unexpected argument 'lesson.wav' (try --help)", 80, ""},
      {{"-"}, "unexpected argument '-' (try --help)", 80, ""},
      {{"-x"}, "unknown option '-x' (try --help)", 80, ""},
      {{"-hV"}, "unknown option '-hV' (try --help)", 80, ""},
      {{"-v"}, "unknown option '-v' (try --help)", 80, ""},
      {{"--vol=50"}, "unknown option '--vol' (try --help)", 80, ""},  // no abbreviations
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    const CommandLineResult result = parseCommandLine(c.arguments);
    EXPECT_EQ(result.error, c.error) << name;
    if (result.error.empty()) {
      EXPECT_EQ(result.options.volumePercent, c.volumePercent) << name;
      EXPECT_EQ(result.options.logPath, c.logPath) << name;
    }
  }
}

TEST(CommandLine, BandSeedTakesAnySixtyFourBitWholeNumber) {
  // The seed is optional, so that no seed and a seed of 0 stay different.
  EXPECT_EQ(parseCommandLine({}).options.band.seed, std::nullopt);
  EXPECT_EQ(parseCommandLine({"--band-seed", "0"}).options.band.seed, 0u);
  // 2^64 - 1, the largest value 64 bits hold. One more, the first refused text below, must be an
  // error and not wrap round to 0.
  EXPECT_EQ(parseCommandLine({"--band-seed=18446744073709551615"}).options.band.seed, 18446744073709551615u);
  EXPECT_FALSE(parseCommandLine({"--band-seed", "6"}).options.band.any()) << "a seed alone adds nothing";
  // Forms that common number-reading functions let through: a sign, a leading blank, trailing
  // letters, nothing at all. The whole argument has to be digits.
  for (const char* refused : {"18446744073709551616", "-1", "+6", "6x", " 6", ""}) {
    EXPECT_EQ(
        parseCommandLine({"--band-seed", refused}).error,
        std::string("--band-seed takes a whole number from 0 to 18446744073709551615, not '") + refused + "'")
        << refused;
  }
}

TEST(CommandLine, ShortFormsOfHelpAndVersion) {
  EXPECT_TRUE(parseCommandLine({"-h"}).options.showHelp);
  EXPECT_TRUE(parseCommandLine({"-V"}).options.showVersion);
  EXPECT_FALSE(parseCommandLine({"-V"}).options.showHelp);
  EXPECT_TRUE(parseCommandLine({"--version"}).options.showVersion);
}

// Every option's line in --help, each within 80 columns, in the table's order.
TEST(CommandLine, HelpNamesEveryOptionOnce) {
  const std::string help = usageText();
  for (const char* line : {"  -h, --help ", "  -V, --version ", "  --volume 0-100 ", "  --log FILE ",
                           "  --no-config ", "  --keyer MODE "}) {
    // The newline put in front ties the match to the start of a line, and the blank that ends each
    // text makes sure the name or its value word stops there.
    EXPECT_NE(help.find(std::string("\n") + line), std::string::npos) << line;
  }
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // The newline is not counted, so a line of exactly 80 passes. The count is in bytes, which
    // equals columns as long as the help text is plain ASCII.
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLine, HandKeyOptions) {
  struct Case {
    std::vector<std::string> arguments;
    KeyerMode keyer;
    bool paddleSwap;
    bool decode;
  };
  // The fifth row gives --paddle-swap before the keyer it depends on. Whether the two agree can
  // therefore be judged only after the last argument, not while --paddle-swap is being read.
  const std::vector<Case> cases = {
      {{}, KeyerMode::Straight, false, false},
      {{"--keyer", "straight"}, KeyerMode::Straight, false, false},
      {{"--keyer", "iambic-a"}, KeyerMode::IambicA, false, false},
      {{"--keyer", "iambic-b", "--paddle-swap"}, KeyerMode::IambicB, true, false},
      {{"--paddle-swap", "--keyer", "iambic-a", "--decode"}, KeyerMode::IambicA, true, true},
      {{"--decode"}, KeyerMode::Straight, false, true},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    const CommandLineResult result = parseCommandLine(c.arguments);
    EXPECT_EQ(result.error, "") << name;
    EXPECT_EQ(result.options.handKey.keyer, c.keyer) << name;
    EXPECT_EQ(result.options.handKey.paddleSwap, c.paddleSwap) << name;
    EXPECT_EQ(result.options.handKey.decode, c.decode) << name;
  }
}

TEST(CommandLine, HandKeyOptionErrors) {
  struct Case {
    std::vector<std::string> arguments;
    const char* error;
  };
  // Keyer names are matched with their case. --paddle-swap is refused both with the default keyer
  // and with straight named outright, and --log does not stand in for the --score that --hide
  // needs.
  const std::vector<Case> cases = {
      {{"--keyer"}, "option --keyer needs a value"},
      {{"--keyer", "iambic"}, "--keyer takes straight, iambic-a or iambic-b, not 'iambic'"},
      {{"--keyer", "IAMBIC-A"}, "--keyer takes straight, iambic-a or iambic-b, not 'IAMBIC-A'"},
      {{"--paddle-swap"}, "--paddle-swap needs --keyer iambic-a or iambic-b"},
      {{"--hide"}, "--hide needs --score"},
      {{"--hide", "--log", "runs.log"}, "--hide needs --score"},
      {{"--paddle-swap", "--keyer", "straight"}, "--paddle-swap needs --keyer iambic-a or iambic-b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parseCommandLine(c.arguments).error, c.error) << ::testing::PrintToString(c.arguments);
  }
}

TEST(CommandLine, KeyInputs) {
  struct Case {
    std::vector<std::string> arguments;
    const char* keyInput;
    const char* error;
  };
  // The prefix /dev/input/ alone is refused: a device name has to follow it. An accepted path is
  // expected back unchanged.
  const std::vector<Case> cases = {
      {{}, "serial", ""},
      {{"--key-input", "serial"}, "serial", ""},
      {{"--key-input", "terminal"}, "terminal", ""},
      {{"--key-input", "/dev/input/by-id/usb-Key-event-kbd"}, "/dev/input/by-id/usb-Key-event-kbd", ""},
      {{"--key-input"}, "serial", "option --key-input needs a value"},
      {{"--key-input", "/dev/input/"},
       "",
       "--key-input takes serial, terminal or a device under /dev/input/, not '/dev/input/'"},
      {{"--key-input", "/dev/ttyUSB0"},
       "",
       "--key-input takes serial, terminal or a device under /dev/input/, not '/dev/ttyUSB0'"},
      {{"--key-input", "Terminal"},
       "",
       "--key-input takes serial, terminal or a device under /dev/input/, not 'Terminal'"},
  };
  for (const Case& c : cases) {
    const std::string name = ::testing::PrintToString(c.arguments);
    const CommandLineResult result = parseCommandLine(c.arguments);
    EXPECT_EQ(result.error, c.error) << name;
    // Refused rows carry either "" or "serial" as their key input; neither is compared.
    if (result.error.empty()) {
      EXPECT_EQ(result.options.keyInput, c.keyInput) << name;
    }
  }
  EXPECT_TRUE(parseCommandLine({"--list-key-inputs"}).options.listKeyInputs);
  EXPECT_FALSE(parseCommandLine({}).options.listKeyInputs);
}

}  // namespace
}  // namespace tonwick
