#include "platform/host/host_clock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace tonwick {
namespace {

constexpr Nanos NANOS_PER_SECOND = 1'000'000'000;
constexpr Nanos NANOS_PER_MILLISECOND = 1'000'000;
constexpr long NANOS_PER_HUNDREDTH = 10'000'000;

void makeNonBlockingAndCloseOnExec(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

// poll() counts in whole milliseconds; rounding up keeps a wait from ending before its
// deadline, which would make the caller poll again at once.
int timeoutMsUntil(Nanos deadline, Nanos now) {
  if (deadline <= now) return 0;
  const Nanos remainingMs = (deadline - now + NANOS_PER_MILLISECOND - 1) / NANOS_PER_MILLISECOND;
  constexpr Nanos LONGEST_WAIT_MS = 1'000'000'000;  // about eleven days; callers re-check anyway
  return static_cast<int>(remainingMs < LONGEST_WAIT_MS ? remainingMs : LONGEST_WAIT_MS);
}

}  // namespace

HostClock::HostClock(int inputDescriptor) : inputDescriptor_(inputDescriptor) {
  int descriptors[2];
  if (pipe(descriptors) != 0) {
    throw std::runtime_error(std::string("Cannot create the clock's wake-up pipe: ") + std::strerror(errno));
  }
  wakeReadDescriptor_ = descriptors[0];
  wakeWriteDescriptor_ = descriptors[1];
  makeNonBlockingAndCloseOnExec(wakeReadDescriptor_);
  makeNonBlockingAndCloseOnExec(wakeWriteDescriptor_);
}

HostClock::~HostClock() {
  close(wakeReadDescriptor_);
  close(wakeWriteDescriptor_);
}

Nanos HostClock::now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<Nanos>(time.tv_sec) * NANOS_PER_SECOND + time.tv_nsec;
}

TimeOfDay HostClock::timeOfDay() {
  timespec time{};
  clock_gettime(CLOCK_REALTIME, &time);
  tm local{};
  localtime_r(&time.tv_sec, &local);
  return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(time.tv_nsec / NANOS_PER_HUNDREDTH)};
}

void HostClock::waitUntil(Nanos deadline) { wait(deadline, -1); }

void HostClock::waitUntilReadable(int descriptor, Nanos deadline) { wait(deadline, descriptor); }

void HostClock::wait(Nanos deadline, int extraDescriptor) {
  // A negative descriptor is ignored by poll(), so the extra slot can stay when unused.
  pollfd watched[3] = {
      {wakeReadDescriptor_, POLLIN, 0}, {extraDescriptor, POLLIN, 0}, {inputDescriptor_, POLLIN, 0}};
  const nfds_t count = inputUsable_ ? 3 : 2;
  // An interrupting signal (a resize, a termination request) ends the wait early as well.
  if (poll(watched, count, timeoutMsUntil(deadline, now())) > 0) {
    if (count == 3 && (watched[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) inputUsable_ = false;
  }
  drainWakePipe();
}

void HostClock::wake() {
  const char byte = 1;
  // A full pipe already holds a wake-up; nothing is lost when this write fails.
  [[maybe_unused]] const auto written = write(wakeWriteDescriptor_, &byte, 1);
}

void HostClock::drainWakePipe() {
  char buffer[64];
  while (read(wakeReadDescriptor_, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace tonwick
