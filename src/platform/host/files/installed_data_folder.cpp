// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/installed_data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <vector>

namespace tonwick {
namespace {

// Set by the build from its install directories, e.g. "../share/tonwick".
constexpr const char* DATA_FOLDER_FROM_PROGRAM_FOLDER = TONWICK_DATA_FROM_PROGRAM_FOLDER;

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute path with its "." and ".." steps taken, as text: the program's own path has
// no links left in it, so no step needs the file system. (The C++ path class would do the
// same but brings the stream locales into the program.)
std::string withStepsTaken(const std::string& absolutePath) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= absolutePath.size()) {
    std::size_t end = absolutePath.find('/', start);
    if (end == std::string::npos) end = absolutePath.size();
    const std::string name = absolutePath.substr(start, end - start);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    start = end + 1;
  }
  std::string path;
  for (const std::string& name : names) path += "/" + name;
  return path.empty() ? "/" : path;
}

}  // namespace

std::string dataFolderBesideProgram(const std::string& programPath) {
  const std::string programFolder = programPath.substr(0, programPath.find_last_of('/') + 1);
  return withStepsTaken(programFolder + DATA_FOLDER_FROM_PROGRAM_FOLDER);
}

std::optional<std::string> installedDataFolder() {
  // The kernel's link names the program file itself, with every symbolic link on the way
  // resolved, so a link to the program in another bin folder still finds the right share.
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return std::nullopt;
  const std::string folder =
      dataFolderBesideProgram(std::string(path.data(), static_cast<std::size_t>(length)));
  if (!isDirectory(folder)) return std::nullopt;
  return folder;
}

}  // namespace tonwick
