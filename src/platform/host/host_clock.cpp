#include "platform/host/host_clock.h"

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
constexpr Nanos NANOS_PER_MILLISECOND = 1'000'000;
constexpr long NANOS_PER_HUNDREDTH = 10'000'000;

void makeNonBlockingAndCloseOnExec(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

// The kernel lets a sleep of ppoll() run late by a thousandth of its length (its timer
// slack grows with the timeout): a wait over a two-second gap would end two milliseconds
// late, more than a fast tick. A long wait therefore sleeps to a little before the
// deadline first, and then the short rest, which runs late by microseconds only; waits
// up to a few tenths of a second, late by less than a tenth of a tick, take one sleep.
constexpr Nanos SHORT_WAIT = 150 * NANOS_PER_MILLISECOND;
constexpr Nanos SLACK_ALLOWANCE_DIVISOR = 500;
constexpr Nanos LONGEST_WAIT = 1'000'000 * NANOS_PER_SECOND;  // about eleven days; callers re-check anyway

Nanos nextSleep(Nanos remaining) {
  if (remaining <= SHORT_WAIT) return remaining;
  return std::min(remaining - remaining / SLACK_ALLOWANCE_DIVISOR - NANOS_PER_MILLISECOND, LONGEST_WAIT);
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

void HostClock::waitUntil(Nanos deadline) {
  pollfd watched[2] = {{wakeReadDescriptor_, POLLIN, 0}, {inputDescriptor_, POLLIN, 0}};
  const nfds_t count = inputUsable_ ? 2 : 1;
  for (;;) {
    const Nanos remaining = std::max<Nanos>(0, deadline - now());
    const Nanos sleep = nextSleep(remaining);
    const timespec timeout{static_cast<time_t>(sleep / NANOS_PER_SECOND),
                           static_cast<long>(sleep % NANOS_PER_SECOND)};
    const int ready = ppoll(watched, count, &timeout, nullptr);
    if (ready > 0 && count == 2 && (watched[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
      inputUsable_ = false;
    // Input, a wake-up or an interrupting signal (a resize, a termination request) ends
    // the wait early as well.
    if (ready != 0 || sleep == remaining) break;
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
