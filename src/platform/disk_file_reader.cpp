#include "platform/disk_file_reader.h"

namespace tonwick {
namespace {
constexpr std::uint8_t CTRL_Z = 26;
}

DiskFileReader::DiskFileReader(std::unique_ptr<ByteSource> source) : source_(std::move(source)) {}

std::optional<std::uint8_t> DiskFileReader::peek() {
  if (atEnd_) return std::nullopt;
  if (position_ == fill_) {
    fill_ = source_->read(buffer_);
    position_ = 0;
  }
  if (fill_ == 0 || buffer_[position_] == CTRL_Z) {
    // The end is final: later data, or data after the Ctrl-Z, is never read.
    atEnd_ = true;
    return std::nullopt;
  }
  return buffer_[position_];
}

void DiskFileReader::advance() {
  if (peek()) ++position_;
}

}  // namespace tonwick
