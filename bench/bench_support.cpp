// SPDX-License-Identifier: GPL-3.0-or-later
#include "bench_support.h"

#include <sys/resource.h>

#include <cstdio>

namespace tonwick::bench {

// Turns getrusage counters into running CPU totals and a memory peak, so callers subtract two CPU
// readings, and opens the benchmarks' audio output.
double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  // User 1 s 250000 us plus system 0 s 500000 us gives 1.75.
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double processCpuSeconds() { return cpuSeconds(RUSAGE_SELF); }

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux counts this in KiB, a high-water mark that never falls.
  return usage.ru_maxrss;
}

HostAudio openBenchAudio(Clock& clock, bool noSound, const std::string& deviceName) {
  AudioOptions options;
  options.noSound = noSound;
  options.deviceName = deviceName;
  HostAudio audio = openHostAudio(options, clock);
  if (!audio.startNotice().empty()) std::printf("%s\n", audio.startNotice().c_str());
  return audio;
}

}  // namespace tonwick::bench
