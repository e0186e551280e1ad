#include "platform/host/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace tonwick {
namespace {

void writeAll(int descriptor, const char* bytes, std::size_t count) {
  while (count > 0) {
    const auto written = write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
}

[[noreturn]] void failToStart(const char* what) {
  throw std::runtime_error(std::string("Cannot catch standard error: ") + what + ": " + std::strerror(errno));
}

// A file in memory that cannot grow past what is kept. Its pages are taken only as text
// arrives; a write that would pass its end fails at once, so a writer never waits.
int boundedMemoryFile() {
  const int file = memfd_create("tonwick-stderr", MFD_CLOEXEC | MFD_ALLOW_SEALING);
  if (file < 0) failToStart("memfd_create");
  if (ftruncate(file, static_cast<off_t>(StderrCapture::KEPT_BYTES)) != 0 ||
      fcntl(file, F_ADD_SEALS, F_SEAL_GROW | F_SEAL_SHRINK) != 0) {
    const int error = errno;
    close(file);
    errno = error;
    failToStart("memfd");
  }
  return file;
}

}  // namespace

StderrCapture::StderrCapture() {
  captureDescriptor_ = boundedMemoryFile();
  savedDescriptor_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  // Every writer shares descriptor 2's file offset, so their texts follow one another.
  if (savedDescriptor_ < 0 || dup2(captureDescriptor_, STDERR_FILENO) < 0) {
    const int error = errno;
    if (savedDescriptor_ >= 0) close(savedDescriptor_);
    close(captureDescriptor_);
    errno = error;
    failToStart("dup");
  }
}

StderrCapture::~StderrCapture() {
  // Where the shared offset stands is how much was written; the rest of the file is unused.
  const off_t written = lseek(STDERR_FILENO, 0, SEEK_CUR);
  dup2(savedDescriptor_, STDERR_FILENO);
  close(savedDescriptor_);
  const std::size_t caught = written > 0 ? static_cast<std::size_t>(written) : 0;
  char buffer[4096];
  for (std::size_t done = 0; done < caught;) {
    const std::size_t wanted = caught - done < sizeof buffer ? caught - done : sizeof buffer;
    const auto count = pread(captureDescriptor_, buffer, wanted, static_cast<off_t>(done));
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) break;
    writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(count));
    done += static_cast<std::size_t>(count);
  }
  close(captureDescriptor_);
  // A refused write leaves no trace; with less room left than a long message takes, one
  // may have been.
  if (KEPT_BYTES - caught < ROOM_FOR_A_MESSAGE) {
    const std::string note = "(error output filled the " + std::to_string(KEPT_BYTES) +
                             " bytes kept of it; anything more was dropped)\n";
    writeAll(STDERR_FILENO, note.data(), note.size());
  }
}

}  // namespace tonwick
