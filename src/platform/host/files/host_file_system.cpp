// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/errors/fatal_error.h"
#include "platform/screen/code_page_437.h"

namespace tonwick {
namespace {

constexpr Nanos LONGEST_DATA_WAIT = 1'000'000'000;

// Owns one open descriptor, opened without blocking. A regular file always has its data;
// anything else (a named pipe, a terminal) is asked first whether data or its end has
// come, because a pipe whose writer has not yet opened it reads as ended.
class HostFile final : public ByteSource {
 public:
  HostFile(int fd, bool regular, HostClock& clock) : fd_(fd), regular_(regular), clock_(clock) {}
  ~HostFile() override { ::close(fd_); }
  HostFile(const HostFile&) = delete;
  HostFile& operator=(const HostFile&) = delete;

  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
    if (!regular_ && !readable()) return std::nullopt;
    for (;;) {
      const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
      if (errno != EINTR) raiseFatal("Device I/O error");
    }
  }

  void waitForData() override { clock_.waitUntilReadable(fd_, clock_.now() + LONGEST_DATA_WAIT); }

 private:
  bool readable() const {
    pollfd watched{fd_, POLLIN, 0};
    return ::poll(&watched, 1, 0) > 0;
  }

  int fd_;
  bool regular_;
  HostClock& clock_;
};

bool isDirectory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// ENOENT covers both a missing file and a missing directory on its way.
FileOpenError missingError(const std::string& name) {
  const auto slash = name.find_last_of('/');
  if (slash == std::string::npos) return FileOpenError::NotFound;
  const std::string directory = slash == 0 ? "/" : name.substr(0, slash);
  return isDirectory(directory) ? FileOpenError::NotFound : FileOpenError::PathNotFound;
}

FileOpenError openError(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return missingError(name);
    case ENOTDIR:
      return FileOpenError::PathNotFound;
    case EACCES:
    case EPERM:
      return FileOpenError::PermissionDenied;
    case EISDIR:
      return FileOpenError::AccessError;
    default:
      return FileOpenError::NotFound;
  }
}

std::variant<std::unique_ptr<ByteSource>, FileOpenError> openExactly(const std::string& name,
                                                                     HostClock& clock) {
  // O_NONBLOCK: opening a named pipe would otherwise wait for its writer, past every key.
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return openError(errno, name);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    ::close(fd);
    return FileOpenError::AccessError;
  }
  auto file = std::make_unique<HostFile>(fd, S_ISREG(info.st_mode), clock);
  // Linux opens a directory for reading without complaint; only its reads fail.
  if (S_ISDIR(info.st_mode)) return FileOpenError::AccessError;
  return file;
}

bool equalIgnoringCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// The path of the entry of `folder` whose name matches without regard to (ASCII) case; of
// several, the first in byte order, so the choice does not depend on directory order.
std::optional<std::string> findIgnoringCase(const std::string& folder, const std::string& name) {
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(directory)) {
    if (!equalIgnoringCase(entry->d_name, name)) continue;
    if (!found || entry->d_name < *found) found = entry->d_name;
  }
  ::closedir(directory);
  if (found && folder != ".") return folder + "/" + *found;
  return found;
}

bool isNotFound(const std::variant<std::unique_ptr<ByteSource>, FileOpenError>& opened) {
  const auto* error = std::get_if<FileOpenError>(&opened);
  return error != nullptr && *error == FileOpenError::NotFound;
}

// A plain name in one folder: as written first, then without regard to case.
std::variant<std::unique_ptr<ByteSource>, FileOpenError> openPlainName(const std::string& folder,
                                                                       const std::string& name,
                                                                       HostClock& clock) {
  auto opened = openExactly(folder == "." ? name : folder + "/" + name, clock);
  if (!isNotFound(opened)) return opened;
  if (const auto match = findIgnoringCase(folder, name)) return openExactly(*match, clock);
  return opened;
}

}  // namespace

HostFileSystem::HostFileSystem(HostClock& clock, std::optional<std::string> dataFolder)
    : clock_(clock), dataFolder_(std::move(dataFolder)) {}

std::variant<std::unique_ptr<ByteSource>, FileOpenError> HostFileSystem::openForReading(
    const std::string& typedName) {
  const std::string name = utf8OfCodePage437(typedName);
  if (name.find('/') != std::string::npos) return openExactly(name, clock_);
  auto opened = openPlainName(".", name, clock_);
  // Only a file missing from the current folder is looked for in the data folder: one that
  // is there but cannot be read is reported as it is, and a missing file stays "not found"
  // when the data folder lacks it too.
  if (!dataFolder_ || !isNotFound(opened)) return opened;
  auto installed = openPlainName(*dataFolder_, name, clock_);
  if (isNotFound(installed)) return opened;
  return installed;
}

}  // namespace tonwick
