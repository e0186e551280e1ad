#include "platform/sim/sim_file_system.h"

#include <algorithm>

#include "platform/fatal_error.h"

namespace tonwick {
namespace {

// A copy of the file as it was when it was opened, read in order.
class SimByteSource final : public ByteSource {
 public:
  SimByteSource(std::string contents, std::optional<std::size_t> failReadOffset)
      : contents_(std::move(contents)), failReadOffset_(failReadOffset) {}

  std::size_t read(std::span<std::uint8_t> buffer) override {
    std::size_t end = std::min(contents_.size(), position_ + buffer.size());
    if (failReadOffset_ && end > *failReadOffset_) {
      if (position_ >= *failReadOffset_) raiseFatal("Device I/O error");
      end = *failReadOffset_;  // the bytes before the fault still arrive
    }
    const std::size_t count = end - position_;
    std::copy_n(contents_.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
    position_ = end;
    return count;
  }

 private:
  std::string contents_;
  std::optional<std::size_t> failReadOffset_;
  std::size_t position_ = 0;
};

}  // namespace

void SimFileSystem::addFile(const std::string& name, std::string contents) {
  files_[name].contents = std::move(contents);
}

void SimFileSystem::failOpen(const std::string& name, FileOpenError error) { openErrors_[name] = error; }

void SimFileSystem::failReadAt(const std::string& name, std::size_t offset) {
  files_[name].failReadOffset = offset;
}

std::variant<std::unique_ptr<ByteSource>, FileOpenError> SimFileSystem::openForReading(
    const std::string& name) {
  openedNames_.push_back(name);
  if (auto error = openErrors_.find(name); error != openErrors_.end()) return error->second;
  const auto file = files_.find(name);
  if (file == files_.end()) return FileOpenError::NotFound;
  return std::make_unique<SimByteSource>(file->second.contents, file->second.failReadOffset);
}

}  // namespace tonwick
