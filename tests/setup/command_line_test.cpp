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
  };
  for (const RefusalCase& c : cases) {
    EXPECT_EQ(parseCommandLine(c.arguments).error, c.message) << c.arguments[0];
  }
}

}  // namespace
}  // namespace tonwick
