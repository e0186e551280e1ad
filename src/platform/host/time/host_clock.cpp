// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/time/host_clock.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>

namespace tonwick {
namespace {

constexpr Nanos NANOS_PER_SECOND = 1'000'000'000;
constexpr long NANOS_PER_HUNDREDTH = 10'000'000;

void makeNonBlockingAndCloseOnExec(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

constexpr Nanos LONGEST_WAIT = 1'000'000 * NANOS_PER_SECOND;  // about eleven days; callers re-check anyway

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
  // To the nanosecond: poll()'s whole milliseconds would end a tone wait up to a
  // millisecond late. An interrupting signal (a resize, a termination request) ends the
  // wait early as well.
  const Nanos sleep = std::clamp<Nanos>(deadline - now(), 0, LONGEST_WAIT);
  const timespec timeout{static_cast<time_t>(sleep / NANOS_PER_SECOND),
                         static_cast<long>(sleep % NANOS_PER_SECOND)};
  if (ppoll(watched, count, &timeout, nullptr) > 0) {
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
