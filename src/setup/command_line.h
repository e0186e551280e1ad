// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "records/band_options.h"
#include "records/hand_key_options.h"
#include "records/practice_modes.h"

namespace tonwick {

// The options of the command line; with none the program does the whole job.
struct CommandLine {
  bool showHelp = false;
  bool showVersion = false;
  bool listAudioDevices = false;
  bool noSound = false;
  std::string recordPath;
  std::string audioDevice;
  int volumePercent = 80;
  std::string keyPort1Device = "/dev/ttyS0";
  std::string keyPort2Device = "/dev/ttyS1";
  // Where hand-key practice reads the key: "serial" (the port above), "terminal" (its key
  // press and release events) or an event device under /dev/input/.
  std::string keyInput = "serial";
  bool listKeyInputs = false;
  HandKeyOptions handKey;
  BandOptions band;
  const PracticeMode* trainer = nullptr;  // a trainer instead of the menu
  bool showScore = false;                 // a result screen after each practice run
  std::string logPath;                    // scored runs appended here
  bool focus = false;                     // random and Koch groups weighted by the log's misses
  std::string progressPath;               // print the progress of this log and end
  bool noConfig = false;                  // the configuration file is not read
};

struct CommandLineResult {
  CommandLine options;
  std::string error;  // empty when the arguments were understood
};

// Whether --key-input can take the text: serial, terminal or a path under /dev/input/.
bool isKeyInput(const std::string& text);

// The arguments as GNU programs take them (--opt=value or --opt value, -- ends the options,
// -h and -V), over the options given as `defaults` (those of the configuration file).
CommandLineResult parseCommandLine(const std::vector<std::string>& arguments,
                                   const CommandLine& defaults = {});

// Why options that are each fine cannot go together, or "".
std::string optionsConflict(const CommandLine& options);

// The text --help prints.
std::string usageText();

}  // namespace tonwick
