// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/user_config_file.h"

#include <cerrno>
#include <cstdlib>

#include "platform/host/files/whole_file.h"

namespace tonwick {

std::string userConfigPath(const char* xdgConfigHome, const char* home) {
  const std::string file = "/tonwick/tonwick.conf";
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return xdgConfigHome + file;
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config" + file;
  return "";
}

ConfigFileText readUserConfigFile() {
  ConfigFileText file;
  const char* home = std::getenv("HOME");
  file.homeFolder = home != nullptr ? home : "";
  file.path = userConfigPath(std::getenv("XDG_CONFIG_HOME"), home);
  if (file.path.empty()) return file;
  WholeFile read = readWholeFile(file.path);
  file.text = std::move(read.text);
  // No file is the usual case: every option keeps its default.
  if (read.errorNumber != 0 && read.errorNumber != ENOENT && read.errorNumber != ENOTDIR) {
    file.error = cannotReadMessage(file.path, read.errorNumber);
  }
  return file;
}

}  // namespace tonwick
