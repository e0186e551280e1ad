// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/screen/code_page_437.h"

namespace tonwick {
namespace {

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Plain ASCII stays as it is (tabs and line feeds among it); the rest becomes the glyph
// the terminal shows for it.
std::string utf8Of(std::string_view codePage437) {
  std::string out;
  for (char c : codePage437) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      out += c;
    } else {
      appendUtf8(out, unicodeOfCodePage437(code));
    }
  }
  return out;
}

std::string reasonOf(int error) { return std::strerror(error); }

// Owns the descriptor, so that every way out closes it.
class AppendDescriptor {
 public:
  explicit AppendDescriptor(const std::string& name)
      : fd_(::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {}
  ~AppendDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  AppendDescriptor(const AppendDescriptor&) = delete;
  AppendDescriptor& operator=(const AppendDescriptor&) = delete;
  int fd() const { return fd_; }
  // The close of a file on a full or remote disk can be the first to report the failure.
  int close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

}  // namespace

std::string HostFileAppender::append(const std::string& name, std::string_view header,
                                     std::string_view text) {
  AppendDescriptor file(name);
  if (file.fd() < 0) return reasonOf(errno);
  struct stat info {};
  if (::fstat(file.fd(), &info) != 0) return reasonOf(errno);
  if (!S_ISREG(info.st_mode)) return "not a regular file";
  std::string bytes = info.st_size == 0 ? utf8Of(header) : std::string();
  bytes += utf8Of(text);
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(file.fd(), bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return reasonOf(errno);
    written += static_cast<std::size_t>(count);
  }
  if (file.close() != 0) return reasonOf(errno);
  return {};
}

LocalDateTime HostCalendar::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

}  // namespace tonwick
