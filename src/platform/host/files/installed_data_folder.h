// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace tonwick {

// The folder of the installed sample files as it stands beside a program at `programPath`
// (…/bin/tonwick gives …/share/tonwick with the default install layout), whether or not
// it exists.
std::string dataFolderBesideProgram(const std::string& programPath);

// The installed sample files' folder of the running program, found from the program's own
// location, so that an installed copy runs from any folder; nothing when the program
// cannot tell where it is or no such folder exists (a program run from its build tree).
std::optional<std::string> installedDataFolder();

}  // namespace tonwick
