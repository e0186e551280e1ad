// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/sound/sound_file_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace tonwick {
namespace {

std::string lowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The major format whose usual extension the path ends with; 0 when there is none.
int majorFormatFor(const std::string& path) {
  const auto dot = path.find_last_of('.');
  if (dot == std::string::npos) return 0;
  const std::string extension = lowerCase(path.substr(dot + 1));
  // libsndfile names Ogg files .oga; .ogg is what people type.
  if (extension == "ogg") return SF_FORMAT_OGG;
  int count = 0;
  sf_command(nullptr, SFC_GET_FORMAT_MAJOR_COUNT, &count, sizeof(count));
  for (int i = 0; i < count; ++i) {
    SF_FORMAT_INFO info{};
    info.format = i;
    sf_command(nullptr, SFC_GET_FORMAT_MAJOR, &info, sizeof(info));
    if (info.extension != nullptr && extension == info.extension) return info.format;
  }
  return 0;
}

// The file to record to, emptied, as a descriptor. Only a new file or a regular one is
// taken: a named pipe without a reader would hold the program before its screen opens,
// and a device is no recording. O_NONBLOCK keeps the open itself from waiting.
int openRecordingFile(const std::string& path) {
  const auto refusal = [&path](const std::string& reason) {
    return RecordingError("cannot record to " + path + ": " + reason);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    throw refusal(S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : "not a regular file");
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
  if (fd < 0) throw refusal(errno == ENXIO ? "not a regular file" : std::strerror(errno));
  std::string problem;
  if (::fstat(fd, &info) != 0) {
    problem = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    problem = "not a regular file";
  } else if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0) {
    problem = std::strerror(errno);
  }
  if (problem.empty()) return fd;
  ::close(fd);
  throw refusal(problem);
}

}  // namespace

SoundFileSink::SoundFileSink(const std::string& path, int sampleRateHz) : path_(path) {
  const int major = majorFormatFor(path);
  if (major == 0)
    throw RecordingError("cannot record to " + path + ": the file name gives no sound file format");
  SF_INFO info{};
  info.samplerate = sampleRateHz;
  info.channels = 1;
  for (int subtype :
       {SF_FORMAT_FLOAT, SF_FORMAT_PCM_24, SF_FORMAT_PCM_16, SF_FORMAT_VORBIS, SF_FORMAT_OPUS}) {
    info.format = major | subtype;
    if (sf_format_check(&info)) break;
    info.format = 0;
  }
  if (info.format == 0)
    throw RecordingError("cannot record to " + path + ": that format takes no mono samples");
  fd_ = openRecordingFile(path);
  // The descriptor stays ours, closed by close(), whatever libsndfile does on a failure.
  file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
  if (file_ == nullptr) {
    ::close(fd_);
    throw RecordingError("cannot record to " + path + ": " + sf_strerror(nullptr));
  }
}

SoundFileSink::~SoundFileSink() { close(); }

void SoundFileSink::close() {
  if (file_ == nullptr) return;
  // Closing writes what the coder still holds and the header's lengths.
  errno = 0;
  const bool closed = sf_close(file_) == 0 && ::close(fd_) == 0;
  if (!closed && failure_.empty()) {
    const int error = errno;
    failure_ = "recording to " + path_ +
               " failed as it was closed: " + (error != 0 ? std::strerror(error) : "the file is incomplete");
  }
  file_ = nullptr;
  fd_ = -1;
}

void SoundFileSink::write(std::span<const float> samples) {
  if (file_ == nullptr || !failure_.empty()) return;
  const auto count = static_cast<sf_count_t>(samples.size());
  errno = 0;
  if (sf_writef_float(file_, samples.data(), count) == count) return;
  // The system's own words ("No space left on device") where a system call failed; the
  // library's texts for its coders say less.
  const int error = errno;
  failure_ =
      "recording to " + path_ + " stopped: " + (error != 0 ? std::strerror(error) : sf_strerror(file_));
}

}  // namespace tonwick
