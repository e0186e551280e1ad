// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/disk_file_reader.h"

#include <algorithm>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {
constexpr std::uint8_t CTRL_Z = 26;
}

DiskFileReader::DiskFileReader(std::unique_ptr<ByteSource> source, Keyboard& keyboard)
    : source_(std::move(source)), keyboard_(keyboard) {}

bool DiskFileReader::readMore(bool wait) {
  const std::span<std::uint8_t> room(buffer_.data() + fill_, BUFFER_BYTES);
  for (;;) {
    keyboard_.capture();
    if (const auto count = source_->read(room)) {
      fill_ += *count;
      sourceEnded_ = *count == 0;
      return true;
    }
    if (!wait) return false;
    source_->waitForData();
  }
}

bool DiskFileReader::readAhead() {
  try {
    return readMore(false);
  } catch (const FatalError&) {
    // A fault met while looking ahead ends the look-ahead only: the characters before it
    // are still delivered, and the fault comes when the reading gets there.
    return false;
  }
}

void DiskFileReader::start() {
  started_ = true;
  // The sample is what has arrived of the first 4 KiB: all of it for a disk file, and
  // for a pipe whatever its writer has sent so far, so that reading never waits for
  // more text than it needs.
  readMore(true);
  while (!sourceEnded_ && fill_ + BUFFER_BYTES <= buffer_.size() && readAhead()) {
  }
  const auto sample = std::span<const std::uint8_t>(buffer_.data(), fill_);
  const auto ctrlZ = std::find(sample.begin(), sample.end(), CTRL_Z);
  const bool endsFile = sourceEnded_ || ctrlZ != sample.end();
  const DetectedEncoding detected =
      detectTextEncoding(sample.first(static_cast<std::size_t>(ctrlZ - sample.begin())), endsFile);
  encoding_ = detected.encoding;
  position_ = detected.byteOrderMarkBytes;
}

void DiskFileReader::haveUnread(std::size_t count) {
  while (unread() < count && !sourceEnded_) {
    // What is left moves to the front, so a UTF-8 sequence split by a refill is whole.
    std::copy(buffer_.begin() + static_cast<std::ptrdiff_t>(position_),
              buffer_.begin() + static_cast<std::ptrdiff_t>(fill_), buffer_.begin());
    fill_ -= position_;
    position_ = 0;
    readMore(true);
  }
}

std::optional<std::uint8_t> DiskFileReader::peek() {
  if (atEnd_) return std::nullopt;
  if (!started_) start();
  if (!next_) {
    haveUnread(1);
    if (unread() > 0 && encoding_ == TextEncoding::Utf8) {
      haveUnread(utf8SequenceLength(buffer_[position_]));
      next_ = decodeUtf8Character(std::span<const std::uint8_t>(buffer_.data() + position_, unread()));
    } else if (unread() > 0) {
      next_ = DecodedCharacter{buffer_[position_], 1};
    }
  }
  if (!next_ || next_->code == CTRL_Z) {
    // The end is final: later data, or data after the Ctrl-Z, is never read.
    atEnd_ = true;
    return std::nullopt;
  }
  return next_->code;
}

void DiskFileReader::advance() {
  if (!peek()) return;
  position_ += next_->length;
  next_.reset();
}

}  // namespace tonwick
