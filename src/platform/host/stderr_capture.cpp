#include "platform/host/stderr_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace tonwick {
namespace {

void setCloseOnExec(int descriptor) { fcntl(descriptor, F_SETFD, FD_CLOEXEC); }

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

}  // namespace

StderrCapture::StderrCapture() {
  int dataPipe[2];
  int stopPipe[2];
  if (pipe(dataPipe) != 0) failToStart("pipe");
  if (pipe(stopPipe) != 0) {
    close(dataPipe[0]);
    close(dataPipe[1]);
    failToStart("pipe");
  }
  for (const int descriptor : {dataPipe[0], dataPipe[1], stopPipe[0], stopPipe[1]})
    setCloseOnExec(descriptor);
  fcntl(dataPipe[0], F_SETFL, fcntl(dataPipe[0], F_GETFL) | O_NONBLOCK);
  pipeReadDescriptor_ = dataPipe[0];
  stopReadDescriptor_ = stopPipe[0];
  stopWriteDescriptor_ = stopPipe[1];

  savedDescriptor_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (savedDescriptor_ < 0 || dup2(dataPipe[1], STDERR_FILENO) < 0) {
    const int error = errno;
    for (const int descriptor : {dataPipe[0], dataPipe[1], stopPipe[0], stopPipe[1], savedDescriptor_}) {
      if (descriptor >= 0) close(descriptor);
    }
    errno = error;
    failToStart("dup");
  }
  close(dataPipe[1]);  // descriptor 2 is now the only writing end
  drainer_ = std::thread([this] { drain(); });
}

StderrCapture::~StderrCapture() {
  // Putting descriptor 2 back closes the pipe's writing end; the drainer then takes what
  // is left and stops.
  dup2(savedDescriptor_, STDERR_FILENO);
  const char stop = 1;
  [[maybe_unused]] const auto written = write(stopWriteDescriptor_, &stop, 1);
  drainer_.join();
  close(pipeReadDescriptor_);
  close(stopReadDescriptor_);
  close(stopWriteDescriptor_);
  close(savedDescriptor_);

  writeAll(STDERR_FILENO, caught_.data(), caught_.size());
  if (droppedBytes_ > 0) {
    const std::string note = "(" + std::to_string(droppedBytes_) + " more bytes of error output dropped)\n";
    writeAll(STDERR_FILENO, note.data(), note.size());
  }
}

void StderrCapture::drain() {
  char buffer[4096];
  bool stopping = false;
  while (true) {
    while (true) {
      const auto count = read(pipeReadDescriptor_, buffer, sizeof buffer);
      if (count > 0) {
        append(buffer, static_cast<std::size_t>(count));
        continue;
      }
      if (count < 0 && errno == EINTR) continue;
      if (count == 0) return;  // every writer has gone
      break;                   // empty for now
    }
    // A writer that inherited descriptor 2 (a child process) may keep the pipe open after
    // the stop; what it has written so far is taken above, and we do not wait for more.
    if (stopping) return;
    pollfd watched[2] = {{pipeReadDescriptor_, POLLIN, 0}, {stopReadDescriptor_, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0 && errno != EINTR) return;
    if (watched[1].revents != 0) stopping = true;
  }
}

void StderrCapture::append(const char* bytes, std::size_t count) {
  const std::size_t room = KEPT_BYTES - caught_.size();
  const std::size_t kept = count < room ? count : room;
  caught_.append(bytes, kept);
  droppedBytes_ += count - kept;
}

}  // namespace tonwick
