#include "platform/host/installed_data_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>

namespace tonwick {
namespace {

// Set by the build from its install directories, e.g. "../share/tonwick".
constexpr const char* DATA_FOLDER_FROM_PROGRAM_FOLDER = TONWICK_DATA_FROM_PROGRAM_FOLDER;

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string dataFolderBesideProgram(const std::string& programPath) {
  const std::filesystem::path programFolder = std::filesystem::path(programPath).parent_path();
  return (programFolder / DATA_FOLDER_FROM_PROGRAM_FOLDER).lexically_normal().string();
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
