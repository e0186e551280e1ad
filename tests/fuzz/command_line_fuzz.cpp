// SPDX-License-Identifier: GPL-3.0-or-later
// Any command line (the input split into arguments at zero bytes, which no argument can
// hold): it is understood or refused with a one-line message of printable text, and what
// was understood reads the same when it is written out as options again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "setup/command_line.h"

namespace {

using tonwick::CommandLine;

bool sameOptions(const CommandLine& a, const CommandLine& b) {
  return a.showHelp == b.showHelp && a.showVersion == b.showVersion &&
         a.listAudioDevices == b.listAudioDevices && a.noSound == b.noSound && a.recordPath == b.recordPath &&
         a.audioDevice == b.audioDevice && a.volumePercent == b.volumePercent &&
         a.keyPort1Device == b.keyPort1Device && a.keyPort2Device == b.keyPort2Device &&
         a.showScore == b.showScore && a.logPath == b.logPath && a.progressPath == b.progressPath &&
         a.handKey.keyer == b.handKey.keyer && a.handKey.paddleSwap == b.handKey.paddleSwap &&
         a.handKey.decode == b.handKey.decode;
}

std::vector<std::string> writtenOut(const CommandLine& options) {
  std::vector<std::string> arguments;
  if (options.showHelp) arguments.push_back("--help");
  if (options.showVersion) arguments.push_back("--version");
  if (options.listAudioDevices) arguments.push_back("--list-audio-devices");
  if (options.noSound) arguments.push_back("--no-sound");
  if (options.showScore) arguments.push_back("--score");
  if (!options.logPath.empty()) arguments.insert(arguments.end(), {"--log", options.logPath});
  if (!options.progressPath.empty()) arguments.insert(arguments.end(), {"--progress", options.progressPath});
  if (!options.recordPath.empty()) arguments.insert(arguments.end(), {"--record", options.recordPath});
  if (!options.audioDevice.empty())
    arguments.insert(arguments.end(), {"--audio-device", options.audioDevice});
  constexpr const char* KEYERS[] = {"straight", "iambic-a", "iambic-b"};
  arguments.insert(arguments.end(), {"--keyer", KEYERS[static_cast<int>(options.handKey.keyer)]});
  if (options.handKey.paddleSwap) arguments.push_back("--paddle-swap");
  if (options.handKey.decode) arguments.push_back("--decode");
  arguments.insert(arguments.end(), {"--volume", std::to_string(options.volumePercent)});
  arguments.insert(arguments.end(), {"--key-port1", options.keyPort1Device});
  arguments.insert(arguments.end(), {"--key-port2", options.keyPort2Device});
  return arguments;
}

}  // namespace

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
