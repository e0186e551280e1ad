// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the benchmarks share: CPU and memory figures of the process, and the audio output
// they measure (the sound card, or the silent output when there is none), and a file
// system with no files for runs that never open one.

#include <memory>
#include <string>

#include "platform/host/sound/host_audio.h"

namespace tonwick::bench {

// CPU seconds used so far. who: RUSAGE_SELF for the whole process (the audio threads
// too), RUSAGE_THREAD for the calling thread alone.
double cpuSeconds(int who);
double processCpuSeconds();
long peakResidentKilobytes();

// The output the trainer would choose (PulseAudio, else ALSA, on the named or default
// device), or the silent wall-clock output with --no-sound or when no device can be used
// (said on standard output).
HostAudio openBenchAudio(Clock& clock, bool noSound, const std::string& deviceName);

class NoFiles final : public FileSystem {
 public:
  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string&) override {
    return FileOpenError::NotFound;
  }
};

}  // namespace tonwick::bench
