// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tonwick {

// A file read whole, by its exact path, for the files the program reads outside a run (the
// configuration file, a run log for --progress): its bytes, or the errno of the failure.
struct WholeFile {
  std::optional<std::string> text;
  int errorNumber = 0;
};

WholeFile readWholeFile(const std::string& path);

// "cannot read PATH: No such file or directory"
std::string cannotReadMessage(const std::string& path, int errorNumber);

}  // namespace tonwick
