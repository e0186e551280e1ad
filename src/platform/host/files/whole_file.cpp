// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/whole_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tonwick {

// Success is told by text holding a value, not by its length: an empty file gives an empty string,
// a failure gives no text and its errno. The bytes gather in a local string that is moved over
// only at end of file, so a read that fails halfway never passes for a whole file.
WholeFile readWholeFile(const std::string& path) {
  WholeFile file;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    file.errorNumber = errno;
    return file;
  }
  std::string text;
  char buffer[65536];
  for (;;) {
    const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      // Saved before close, which may overwrite errno.
      file.errorNumber = errno;
      break;
    }
    if (count == 0) {
      file.text = std::move(text);
      break;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return file;
}

std::string cannotReadMessage(const std::string& path, int errorNumber) {
  return "cannot read " + path + ": " + std::strerror(errorNumber);
}

}  // namespace tonwick
