#include "setup/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonwick {
namespace {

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

}  // namespace
}  // namespace tonwick
