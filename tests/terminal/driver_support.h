// SPDX-License-Identifier: GPL-3.0-or-later
// What the test helpers that play keys to the real program in real time share: the
// monotonic clock as the program's own clock reads it, sleeping until a moment on it, and
// the shared file through which a driver reaches a stand-in preloaded into the program.
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <ctime>

inline long long monotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

inline void sleepUntil(long long time) {
  const timespec until{static_cast<time_t>(time / 1'000'000'000), static_cast<long>(time % 1'000'000'000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// The shared file, made anew with `size` zero bytes when `create`, mapped; nothing (said
// on standard error) when it cannot be.
inline void* mapSharedFile(const char* path, bool create, std::size_t size) {
  const int descriptor = open(path, O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0), 0600);
  if (descriptor < 0 || (create && ftruncate(descriptor, static_cast<off_t>(size)) != 0)) {
    std::perror(path);
    return nullptr;
  }
  void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, 0);
  close(descriptor);
  if (mapped == MAP_FAILED) {
    std::perror("mmap");
    return nullptr;
  }
  return mapped;
}
