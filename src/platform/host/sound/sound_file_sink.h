// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sndfile.h>

#include <stdexcept>
#include <string>

#include "platform/sound/tone_tape.h"

namespace tonwick {

// The recording could not be started; the text says why, naming the file.
class RecordingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A mono sound file written through libsndfile, its format taken from the file name's
// extension (wav, flac, ogg, and whatever else libsndfile writes). The samples are kept
// as exactly as the format allows: float where it can, else 24 or 16 bits, else its
// compressed coding. Only a new file or a regular one is recorded to; anything else (a
// named pipe, a device) is refused at once.
class SoundFileSink final : public SampleSink {
 public:
  SoundFileSink(const std::string& path, int sampleRateHz);  // throws RecordingError
  ~SoundFileSink() override;
  SoundFileSink(const SoundFileSink&) = delete;
  SoundFileSink& operator=(const SoundFileSink&) = delete;

  // The first failing write stops the recording (the file keeps what was written before
  // it); the program plays on, and failure() says why.
  void write(std::span<const float> samples) override;

  // Closes the file (the destructor does it otherwise); later writes are dropped.
  void close();

  // Empty while the recording goes well; once it has stopped, why, naming the file.
  const std::string& failure() const { return failure_; }

 private:
  std::string path_;
  int fd_ = -1;
  SNDFILE* file_ = nullptr;
  std::string failure_;
};

}  // namespace tonwick
