// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "setup/command_line.h"

namespace tonwick::fuzz {

// Turns parsed options back into the arguments that would give them, and compares two sets of
// options field by field. Together they make a round trip: the configuration file target writes
// out what it read, reads that text again and expects equal options. An option that is compared
// but not written shows up there as a difference once it is set, while one missing from the
// comparison can be lost unnoticed, so a new option belongs in both functions.
inline bool sameOptions(const CommandLine& a, const CommandLine& b) {
  return a.showHelp == b.showHelp && a.showVersion == b.showVersion &&
         a.listAudioDevices == b.listAudioDevices && a.noSound == b.noSound && a.recordPath == b.recordPath &&
         a.audioDevice == b.audioDevice && a.volumePercent == b.volumePercent &&
         a.keyPort1Device == b.keyPort1Device && a.keyPort2Device == b.keyPort2Device &&
         a.showScore == b.showScore && a.logPath == b.logPath && a.progressPath == b.progressPath &&
         a.handKey.keyer == b.handKey.keyer && a.handKey.paddleSwap == b.handKey.paddleSwap &&
         a.handKey.decode == b.handKey.decode && a.noConfig == b.noConfig && a.focus == b.focus && a.keyInput == b.keyInput &&
         a.listKeyInputs == b.listKeyInputs && a.trainer == b.trainer;
}

// The options as the command line that gives them: "--name" or "--name", "value".
inline std::vector<std::string> writtenOut(const CommandLine& options) {
  std::vector<std::string> arguments;
  // A switch is written only when it is on, so reading back relies on an absent switch meaning
  // off.
  if (options.showHelp) arguments.push_back("--help");
  if (options.showVersion) arguments.push_back("--version");
  if (options.listAudioDevices) arguments.push_back("--list-audio-devices");
  if (options.noSound) arguments.push_back("--no-sound");
  if (options.showScore) arguments.push_back("--score");
  if (options.noConfig) arguments.push_back("--no-config");
  if (options.focus) arguments.push_back("--focus");
  if (options.listKeyInputs) arguments.push_back("--list-key-inputs");
  // Name and value are separate elements, the value directly after its name: the configuration
  // file target steps over both by index.
  arguments.insert(arguments.end(), {"--key-input", options.keyInput});
  // Any other trainer leaves no argument behind.
  if (options.trainer == trainerOfRun(ModeRun::CallsTest)) arguments.push_back("--calls");
  if (options.trainer == trainerOfRun(ModeRun::EchoTest)) arguments.push_back("--echo");
  // An empty path drops the name along with the value.
  if (!options.logPath.empty()) arguments.insert(arguments.end(), {"--log", options.logPath});
  if (!options.progressPath.empty()) arguments.insert(arguments.end(), {"--progress", options.progressPath});
  if (!options.recordPath.empty()) arguments.insert(arguments.end(), {"--record", options.recordPath});
  if (!options.audioDevice.empty())
    arguments.insert(arguments.end(), {"--audio-device", options.audioDevice});
  // Indexed by the keyer's numeric value, so the names must stay in the order of the values 0, 1
  // and 2.
  constexpr const char* KEYERS[] = {"straight", "iambic-a", "iambic-b"};
  arguments.insert(arguments.end(), {"--keyer", KEYERS[static_cast<int>(options.handKey.keyer)]});
  if (options.handKey.paddleSwap) arguments.push_back("--paddle-swap");
  if (options.handKey.decode) arguments.push_back("--decode");
  // A volume of 70 becomes "--volume", "70", which the configuration file target turns into
  // "volume = 70".
  arguments.insert(arguments.end(), {"--volume", std::to_string(options.volumePercent)});
  arguments.insert(arguments.end(), {"--key-port1", options.keyPort1Device});
  arguments.insert(arguments.end(), {"--key-port2", options.keyPort2Device});
  return arguments;
}

}  // namespace tonwick::fuzz
