// SPDX-License-Identifier: GPL-3.0-or-later
// Any command line (the input split into arguments at zero bytes, which no argument can
// hold): it is understood or refused with a one-line message of printable text, and what
// was understood reads the same when it is written out as options again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "options_written_out.h"
#include "setup/command_line.h"

using tonwick::CommandLine;
using tonwick::fuzz::sameOptions;
using tonwick::fuzz::writtenOut;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> arguments;
  if (size > 0) {
    arguments.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
      if (data[i] == 0) {
        arguments.emplace_back();
      } else {
        arguments.back().push_back(static_cast<char>(data[i]));
      }
    }
  }
  const tonwick::CommandLineResult result = tonwick::parseCommandLine(arguments);
  if (!result.error.empty()) {
    // The message goes to the terminal as one line: no control character may reach it.
    for (unsigned char c : result.error) {
      if (c < 0x20 || c == 0x7f) std::abort();
    }
    return 0;
  }
  const CommandLine& options = result.options;
  if (options.volumePercent < 0 || options.volumePercent > 100) std::abort();
  const tonwick::CommandLineResult again = tonwick::parseCommandLine(writtenOut(options));
  if (!again.error.empty() || !sameOptions(again.options, options)) std::abort();
  return 0;
}
