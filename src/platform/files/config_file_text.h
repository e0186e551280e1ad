// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tonwick {

// The user's configuration file as the host found it, for the options to read.
struct ConfigFileText {
  std::string path;                 // where it was looked for; empty when there is no such place
  std::optional<std::string> text;  // empty when there is no file
  std::string error;                // why an existing file could not be read, naming it
  std::string homeFolder;           // the user's home, for values that begin with "~/"
};

}  // namespace tonwick
