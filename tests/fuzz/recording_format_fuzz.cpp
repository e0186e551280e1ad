// SPDX-License-Identifier: GPL-3.0-or-later
// Any file name given to --record, in a folder of its own: the recorder picks a format from
// the name and writes a tenth of a second of tone to it at the recording's sample rate, or
// refuses it with a reason that names the file; a format it picks takes the samples and
// closes whole.

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/sound/host_audio.h"
#include "platform/host/sound/sound_file_sink.h"

namespace {

namespace fs = std::filesystem;

fs::path folder;

void removeFolder() {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  folder = fs::temp_directory_path() / ("tonwick-record-fuzz-" + std::to_string(getpid()));
  fs::create_directories(folder);
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One name within the folder: no separators, no zero byte, not "." or "..".
  std::string name(reinterpret_cast<const char*>(data), size);
  if (name.empty() || name.size() > 200 || name == "." || name == ".." ||
      name.find_first_of(std::string("/\0", 2)) != std::string::npos)
    return 0;
  const fs::path path = folder / name;
  std::vector<float> tone(tonwick::RECORDING_SAMPLE_RATE_HZ / 10);
  for (std::size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * std::sin(0.3f * static_cast<float>(i));
  try {
    tonwick::SoundFileSink sink(path.string(), tonwick::RECORDING_SAMPLE_RATE_HZ);
    sink.write(tone);
    sink.close();
    if (!sink.failure().empty()) std::abort();
    if (!fs::exists(path) || fs::file_size(path) == 0) std::abort();
  } catch (const tonwick::RecordingError& error) {
    if (std::string(error.what()).find(path.string()) == std::string::npos) std::abort();
  }
  std::error_code ignored;
  fs::remove(path, ignored);
  return 0;
}
