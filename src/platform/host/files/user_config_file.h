// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/files/config_file_text.h"

namespace tonwick {

// Where the configuration file lives: $XDG_CONFIG_HOME/tonwick/tonwick.conf, or
// ~/.config/tonwick/tonwick.conf where XDG_CONFIG_HOME is unset, empty or not absolute (as
// the XDG base directory rules ask); "" without either.
std::string userConfigPath(const char* xdgConfigHome, const char* home);

// The user's configuration file from the environment's folders: its text, nothing when
// there is none, or why it cannot be read ("cannot read PATH: Permission denied").
ConfigFileText readUserConfigFile();

}  // namespace tonwick
