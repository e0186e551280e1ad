// SPDX-License-Identifier: GPL-3.0-or-later
// CPU used while the program waits on queued tones, and the output latency the sound
// system reports. Sends dits and gaps as the player does for a while (30 s unless told
// otherwise), then prints the figures.
//
//   tone_wait_bench [--seconds N] [--no-sound] [--audio-device NAME]

#include <sys/resource.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>

#include "bench_support.h"
#include "platform/host/time/sleeping_clock.h"
#include "platform/sound/tone_service.h"

namespace {

using namespace tonwick;

class NoKeys final : public KeyInput {
 public:
  std::optional<KeyPress> readKey() override { return std::nullopt; }
};

}  // namespace

int main(int argc, char** argv) {
  double runSeconds = 30.0;
  bool noSound = false;
  std::string deviceName;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      runSeconds = std::stod(argv[++i]);
    } else if (std::strcmp(argv[i], "--no-sound") == 0) {
      noSound = true;
    } else if (std::strcmp(argv[i], "--audio-device") == 0 && i + 1 < argc) {
      deviceName = argv[++i];
    } else {
      std::cerr << "usage: tone_wait_bench [--seconds N] [--no-sound] [--audio-device NAME]\n";
      return 2;
    }
  }

  SleepingClock clock;
  HostAudio bench = bench::openBenchAudio(clock, noSound, deviceName);
  AudioOutput* audio = &bench.output();
  const std::string output = bench.description();

  NoKeys keys;
  Keyboard keyboard(keys, clock);
  ToneService tone(clock, *audio, keyboard);

  // 20 words per minute: a dit unit of 60 ms is about 1.06 ToneUnits.
  const float ditUnits = 1.06f;
  const double cpuBefore = bench::cpuSeconds(RUSAGE_SELF);
  const double threadCpuBefore = bench::cpuSeconds(RUSAGE_THREAD);
  const Nanos start = clock.now();
  long requests = 0;
  while (clock.now() - start < static_cast<Nanos>(runSeconds * 1e9)) {
    tone.requestTone(750, requests % 3 == 0 ? 3 * ditUnits : ditUnits);
    tone.requestTone(SILENT_HZ, ditUnits);
    requests += 2;
  }
  tone.waitUntilSilent();
  const double wallSeconds = static_cast<double>(clock.now() - start) / 1e9;
  const double cpu = bench::cpuSeconds(RUSAGE_SELF) - cpuBefore;
  const double threadCpu = bench::cpuSeconds(RUSAGE_THREAD) - threadCpuBefore;
  std::printf("output: %s\n", output.c_str());
  std::printf("requests: %ld in %.2f s\n", requests, wallSeconds);
  std::printf("cpu, whole process: %.3f s = %.3f %% of one core\n", cpu, 100.0 * cpu / wallSeconds);
  std::printf("cpu, program thread: %.3f s = %.3f %% of one core\n", threadCpu,
              100.0 * threadCpu / wallSeconds);
  return 0;
}
