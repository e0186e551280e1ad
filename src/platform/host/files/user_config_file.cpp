// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/user_config_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>

#include "platform/host/files/regular_file_stream.h"

namespace tonwick {

// Both values come from the environment and may be null. An XDG folder such as "conf" fails the
// leading '/' test, so a home of /home/u gives /home/u/.config/tonwick/tonwick.conf.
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
  // No file is the usual case: every option keeps its default.
  struct stat info {};
  // Only a missing file or folder ends here quietly. Another stat failure, such as EACCES, goes on
  // to the read, which fails in turn and supplies the text for file.error.
  if (::stat(file.path.c_str(), &info) != 0 && (errno == ENOENT || errno == ENOTDIR)) return file;
  std::string text;
  const std::string failure =
      streamRegularFile(file.path, [&text](std::string_view bytes) { text.append(bytes); });
  // Text is set only after a complete read, so blocks gathered before a failure are dropped.
  if (failure.empty()) {
    file.text = std::move(text);
  } else {
    file.error = "cannot read " + file.path + ": " + failure;
  }
  return file;
}

}  // namespace tonwick
