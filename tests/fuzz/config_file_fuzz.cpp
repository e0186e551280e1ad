// SPDX-License-Identifier: GPL-3.0-or-later
// Any configuration file: it is read or refused with a one-line printable message that
// names a line of the file, and what was read reads the same when it is written out as a
// configuration file again.

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "options_written_out.h"
#include "setup/config_file.h"
#include "setup/option_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const tonwick::CommandLineResult result = tonwick::readConfigFile(text, "");
  if (!result.error.empty()) {
    for (unsigned char c : result.error) {
      if (c < 0x20 || c == 0x7f) std::abort();
    }
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    if (!result.error.starts_with("line ")) std::abort();
    if (std::stoul(result.error.substr(5)) > lines) std::abort();
    return 0;
  }
  const tonwick::CommandLine& options = result.options;
  if (options.volumePercent < 0 || options.volumePercent > 100) std::abort();
  // Actions cannot come from the file.
  if (options.showHelp || options.showVersion || options.listAudioDevices || !options.progressPath.empty() ||
      options.noConfig || options.trainer != nullptr || options.listKeyInputs) {
    std::abort();
  }
  std::string again;
  const std::vector<std::string> arguments = tonwick::fuzz::writtenOut(options);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string name = arguments[i].substr(2);
    again += name;
    if (!tonwick::findOption(name)->argument.empty()) again += " = " + arguments[++i];
    again += "\n";
  }
  const tonwick::CommandLineResult reread = tonwick::readConfigFile(again, "");
  if (!reread.error.empty() || !tonwick::fuzz::sameOptions(reread.options, options)) std::abort();
  return 0;
}
