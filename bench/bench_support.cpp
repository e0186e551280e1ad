#include "bench_support.h"

#include <sys/resource.h>

#include <cstdio>

#include "platform/host/portaudio_output.h"
#include "platform/host/silent_audio_output.h"

namespace tonwick::bench {

double cpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double processCpuSeconds() { return cpuSeconds(RUSAGE_SELF); }

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

BenchAudio openBenchAudio(Clock& clock, bool noSound, const std::string& deviceName) {
  if (!noSound) {
    try {
      auto device = std::make_unique<PortAudioOutput>(clock, deviceName, 80);
      BenchAudio audio;
      audio.description =
          "PortAudio, " + device->deviceName() + ", " + std::to_string(device->sampleRateHz()) + " Hz";
      audio.reportedLatencyMs = device->outputLatencyMs();
      audio.output = std::move(device);
      return audio;
    } catch (const AudioUnavailable& problem) {
      std::printf("no sound device (%s): measuring the silent output\n", problem.what());
    }
  }
  return BenchAudio{std::make_unique<SilentAudioOutput>(clock), "silent wall-clock output", 0};
}

}  // namespace tonwick::bench
