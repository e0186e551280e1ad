// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

// How much has been written to a capture's file: where the offset its writers share stands.
std::size_t caughtBytes(int captureDescriptor) {
  const off_t written = lseek(captureDescriptor, 0, SEEK_CUR);
  return written > 0 ? static_cast<std::size_t>(written) : 0;
}

// Copies the first `count` bytes of a capture's file to a descriptor. Safe in a signal
// handler.
void copyCaught(int captureDescriptor, std::size_t count, int to) {
  char buffer[4096];
  for (std::size_t done = 0; done < count;) {
    const std::size_t wanted = count - done < sizeof buffer ? count - done : sizeof buffer;
    const auto read = pread(captureDescriptor, buffer, wanted, static_cast<off_t>(done));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return;
    writeAll(to, buffer, static_cast<std::size_t>(read));
    done += static_cast<std::size_t>(read);
  }
}

// The captures alive, the outermost first, for a crash to show what they hold. Nesting is
// shallow (the program's and the terminal's); deeper ones are caught but not listed.
struct LiveCapture {
  int caught = -1;
  int saved = -1;
};
constexpr int MOST_LISTED = 4;
LiveCapture liveCaptures[MOST_LISTED];
std::atomic<int> liveCount{0};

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
  const int depth = liveCount.load();
  if (depth < MOST_LISTED) liveCaptures[depth] = {captureDescriptor_, savedDescriptor_};
  liveCount.store(depth + 1);
}

StderrCapture::~StderrCapture() {
  liveCount.fetch_sub(1);
  const std::size_t caught = caughtBytes(captureDescriptor_);
  dup2(savedDescriptor_, STDERR_FILENO);
  close(savedDescriptor_);
  copyCaught(captureDescriptor_, caught, STDERR_FILENO);
  close(captureDescriptor_);
  // A refused write leaves no trace; with less room left than a long message takes, one
  // may have been.
  if (KEPT_BYTES - caught < ROOM_FOR_A_MESSAGE) {
    const std::string note = "(error output filled the " + std::to_string(KEPT_BYTES) +
                             " bytes kept of it; anything more was dropped)\n";
    writeAll(STDERR_FILENO, note.data(), note.size());
  }
}

void StderrCapture::showCaughtTextOnCrash() {
  const int depth = std::min(liveCount.load(), MOST_LISTED);
  if (depth == 0) return;
  // The outer captures' text came before the inner ones began, so this is its order.
  for (int i = 0; i < depth; ++i)
    copyCaught(liveCaptures[i].caught, caughtBytes(liveCaptures[i].caught), liveCaptures[0].saved);
}

}  // namespace tonwick
