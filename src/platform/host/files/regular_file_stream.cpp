// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/regular_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace tonwick {
namespace {

constexpr std::size_t BLOCK_BYTES = 65536;
constexpr const char* NOT_REGULAR = "not a regular file";

class ReadDescriptor {
 public:
  // O_NONBLOCK and O_NOCTTY: should the file have changed into a pipe or a terminal since
  // it was looked at, the open neither waits nor takes it over.
  explicit ReadDescriptor(const std::string& name)
      : fd_(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK)) {}
  ~ReadDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  ReadDescriptor(const ReadDescriptor&) = delete;
  ReadDescriptor& operator=(const ReadDescriptor&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::string streamRegularFile(const std::string& name, const std::function<void(std::string_view)>& take) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return std::strerror(errno);
  if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
  if (!S_ISREG(info.st_mode)) return NOT_REGULAR;
  const ReadDescriptor file(name);
  if (file.fd() < 0) return std::strerror(errno);
  if (::fstat(file.fd(), &info) != 0) return std::strerror(errno);
  if (!S_ISREG(info.st_mode)) return NOT_REGULAR;
  std::vector<char> block(BLOCK_BYTES);
  for (;;) {
    const ssize_t count = ::read(file.fd(), block.data(), block.size());
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return std::strerror(errno);
    if (count == 0) return {};
    take(std::string_view(block.data(), static_cast<std::size_t>(count)));
  }
}

}  // namespace tonwick
