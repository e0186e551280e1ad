// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_appender.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "platform/screen/code_page_437.h"

namespace tonwick {
namespace {

constexpr std::size_t BACKWARD_READ_BYTES = 65536;
constexpr char LINE_END = '\n';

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

constexpr const char* NOT_REGULAR = "not a regular file";

// Owns the descriptor, so that every way out closes it.
class AppendDescriptor {
 public:
  // O_NONBLOCK: a named pipe without a reader, or a device, must never hold the program in
  // open(); such files are refused anyway, and a regular file does not block.
  explicit AppendDescriptor(const std::string& name)
      : fd_(::open(name.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644)) {}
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

// Reads up to `count` bytes at `offset`; answers how many were read, or -1.
ssize_t readAt(int fd, char* bytes, std::size_t count, off_t offset) {
  std::size_t done = 0;
  while (done < count) {
    const ssize_t got = ::pread(fd, bytes + done, count - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<ssize_t>(done);
}

struct FileShape {
  bool startsWithHeaderKind = false;  // its first line begins with the header's first field
  bool lastHeaderIsOurs = false;      // the last line of that kind is `header` itself
  bool endsWithLineEnd = false;
  std::string error;  // why the file could not be read
};

// What the file holds at its start and end. A file's columns are those of the last header
// line in it, so it is looked for from the end backwards; a log rarely has more than one.
FileShape shapeOf(int fd, off_t size, std::string_view header) {
  FileShape shape;
  const std::size_t tab = header.find('\t');
  const std::string_view firstField = tab == std::string_view::npos ? header : header.substr(0, tab + 1);
  std::string start(std::min<std::size_t>(header.size() + 1, static_cast<std::size_t>(size)), '\0');
  if (readAt(fd, start.data(), start.size(), 0) < 0) {
    shape.error = reasonOf(errno);
    return shape;
  }
  shape.startsWithHeaderKind = std::string_view(start).starts_with(firstField);
  if (!shape.startsWithHeaderKind) return shape;

  // Backwards in blocks; `carry` holds the start of a line cut by the last block read.
  std::string carry;
  off_t end = size;
  bool lastByte = true;
  while (end > 0) {
    const off_t from = std::max<off_t>(0, end - static_cast<off_t>(BACKWARD_READ_BYTES));
    std::string block(static_cast<std::size_t>(end - from), '\0');
    if (readAt(fd, block.data(), block.size(), from) < 0) {
      shape.error = reasonOf(errno);
      return shape;
    }
    if (lastByte) {
      shape.endsWithLineEnd = !block.empty() && block.back() == LINE_END;
      lastByte = false;
    }
    block += carry;
    std::size_t lineEnd = block.size();
    for (;;) {
      const std::size_t previous = lineEnd == 0 ? std::string::npos : block.rfind(LINE_END, lineEnd - 1);
      const std::size_t lineStart = previous == std::string::npos ? 0 : previous + 1;
      if (previous == std::string::npos && from > 0) break;  // the line goes on in the block before
      std::string_view line(block.data() + lineStart, lineEnd - lineStart);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      if (line.starts_with(firstField)) {
        shape.lastHeaderIsOurs = line == header;
        return shape;
      }
      if (previous == std::string::npos) return shape;
      lineEnd = previous;
    }
    carry = block.substr(0, lineEnd);
    // A line longer than any log line cannot be a header: no need to keep all of it.
    if (carry.size() > BACKWARD_READ_BYTES) carry.resize(BACKWARD_READ_BYTES);
    end = from;
  }
  return shape;
}

// Writes all of `bytes`, or cuts the file back to `size` so that no part of a line stays.
std::string writeWhole(int fd, off_t size, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      {
        // The write's reason is the one to tell, whether or not the cut works.
        [[maybe_unused]] const int cut = ::ftruncate(fd, size);
      }
      return reasonOf(error);
    }
    written += static_cast<std::size_t>(count);
  }
  return {};
}

}  // namespace

std::string HostFileAppender::append(const std::string& name, std::string_view header,
                                     std::string_view text) {
  // Told apart before the open, so that a device is not even opened.
  struct stat info {};
  if (::stat(name.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return S_ISDIR(info.st_mode) ? reasonOf(EISDIR) : NOT_REGULAR;
  }
  AppendDescriptor file(name);
  if (file.fd() < 0) return errno == ENXIO ? NOT_REGULAR : reasonOf(errno);
  if (::fstat(file.fd(), &info) != 0) return reasonOf(errno);
  if (!S_ISREG(info.st_mode)) return NOT_REGULAR;
  const std::string headerText = utf8Of(header);
  std::string bytes;
  if (info.st_size == 0) {
    bytes = headerText;
  } else if (!headerText.empty()) {
    const std::string_view headerLine = std::string_view(headerText).substr(0, headerText.find(LINE_END));
    const FileShape shape = shapeOf(file.fd(), info.st_size, headerLine);
    if (!shape.error.empty()) return shape.error;
    if (!shape.startsWithHeaderKind) return "it does not start with the header line of a run log";
    if (!shape.endsWithLineEnd) bytes += LINE_END;
    // Lines of another version's columns are followed by ours, announced by our header.
    if (!shape.lastHeaderIsOurs) bytes += headerText;
  }
  bytes += utf8Of(text);
  if (std::string failure = writeWhole(file.fd(), info.st_size, bytes); !failure.empty()) return failure;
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
