#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonwick {
namespace {

struct RefusalCase {
  std::vector<std::string> arguments;
  const char* message;
};

TEST(CommandLine, RefusesWithAOneLineMessage) {
  const RefusalCase cases[] = {
      {{"--colour"}, "unknown option '--colour' (try --help)"},
      {{"--record"}, "option --record needs a value"},
      {{"--volume", "101"}, "--volume takes a whole number from 0 to 100, not '101'"},
      // Control characters typed into an argument are shown, never sent to the terminal.
      {{"-\nx"}, "unknown option '-\\x0ax' (try --help)"},
      {{"\x1b[2J"}, "unknown option '\\x1b[2J' (try --help)"},
      {{"--volume", "5\r"}, "--volume takes a whole number from 0 to 100, not '5\\x0d'"},
      {{"caf\xc3\xa9\x7f"}, "unknown option 'caf\xc3\xa9\\x7f' (try --help)"},
      {{"--keyer", "\tiambic"}, "--keyer takes straight, iambic-a or iambic-b, not '\\x09iambic'"},
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(parseCommandLine(c.arguments).error, c.message) << c.arguments[0];
  }
}

TEST(CommandLine, HandKeyOptions) {
  struct Case {
    std::vector<std::string> arguments;
    KeyerMode keyer;
    bool paddleSwap;
    bool decode;
  };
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
  const std::vector<Case> cases = {
      {{"--keyer"}, "option --keyer needs a value"},
      {{"--keyer", "iambic"}, "--keyer takes straight, iambic-a or iambic-b, not 'iambic'"},
      {{"--keyer", "IAMBIC-A"}, "--keyer takes straight, iambic-a or iambic-b, not 'IAMBIC-A'"},
      {{"--paddle-swap"}, "--paddle-swap needs --keyer iambic-a or iambic-b"},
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
    if (result.error.empty()) {
      EXPECT_EQ(result.options.keyInput, c.keyInput) << name;
    }
  }
  EXPECT_TRUE(parseCommandLine({"--list-key-inputs"}).options.listKeyInputs);
  EXPECT_FALSE(parseCommandLine({}).options.listKeyInputs);
}

}  // namespace
}  // namespace tonwick
