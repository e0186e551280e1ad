// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "setup/command_line.h"

namespace tonwick {

// One long option: the command line, the configuration file, --help and the completion all
// read it from here, so an option is added as one row (and its field in CommandLine).
struct OptionRow {
  std::string_view name;         // without its dashes: "volume"
  char shortName = 0;            // the letter of a short form (-h), or 0
  std::string_view argument;     // what --help calls its value ("FILE"), empty for a flag
  bool commandLineOnly = false;  // an action, not a setting: refused in the configuration file
  std::string_view help;         // the text of --help; each '\n' begins a further line
  // Stores the value (empty for a flag); returns why the value is refused, or "" when taken.
  // A reason follows the option's name: "takes a whole number from 0 to 100, not '101'".
  std::string (*apply)(CommandLine& options, const std::string& value) = nullptr;
};

std::span<const OptionRow> optionTable();

// The row of a long option, or nullptr.
const OptionRow* findOption(std::string_view name);

// A value as an error message quotes it: control characters as \xNN, so that the message
// stays one line and nothing typed reaches the terminal as a control sequence.
std::string shownValue(std::string_view value);

}  // namespace tonwick
