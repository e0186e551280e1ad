// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_file_system.h"

#include <algorithm>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

// A copy of the file as it was when it was opened, read in order; its pieces become
// readable at their arrival times.
class SimByteSource final : public ByteSource {
 public:
  SimByteSource(SimClock& clock, std::vector<SimFileSystem::PipePiece> pieces, bool ends,
                std::optional<std::size_t> failReadOffset)
      : clock_(clock), pieces_(std::move(pieces)), ends_(ends), failReadOffset_(failReadOffset) {}

  // Gives nothing while no new byte has arrived but more may come, and 0 at the end. With pieces
  // of 3 bytes at time 0 and 2 at time 10, a read at time 5 sees arrived = 3.
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
    std::size_t arrived = 0;
    for (const auto& piece : pieces_) {
      // Stopping at the first piece still to come keeps the bytes in order: a later piece with an
      // earlier arrival waits behind it.
      if (piece.arrival > clock_.now()) break;
      arrived += piece.bytes.size();
    }
    const bool allArrived = arrived == totalBytes();
    // Once everything has arrived and the writer has closed, this falls through with end equal to
    // position_, which gives the count 0.
    if (position_ == arrived && !(allArrived && ends_)) return std::nullopt;

    std::size_t end = std::min(arrived, position_ + buffer.size());
    // With the fault at 4 and ten bytes there, a read of ten gives 4 bytes and the next one raises
    // the error. A fault at or past the last byte is never reached.
    if (failReadOffset_ && end > *failReadOffset_) {
      if (position_ >= *failReadOffset_) raiseFatal("Device I/O error");
      end = *failReadOffset_;  // the bytes before the fault still arrive
    }
    for (std::size_t i = position_; i < end; ++i) buffer[i - position_] = byteAt(i);
    const std::size_t count = end - position_;
    position_ = end;
    return count;
  }

  void waitForData() override {
    constexpr Nanos LONGEST_WAIT = 1'000'000'000;
    // Nothing tells the caller whether bytes came, so it has to read again after the wait.
    clock_.waitUntil(clock_.now() + LONGEST_WAIT);
  }

 private:
  std::size_t totalBytes() const {
    std::size_t total = 0;
    for (const auto& piece : pieces_) total += piece.bytes.size();
    return total;
  }
  // Each piece passed takes its size off the offset: with pieces of 3 and 2 bytes, offset 4
  // becomes 1 in the second.
  std::uint8_t byteAt(std::size_t offset) const {
    for (const auto& piece : pieces_) {
      if (offset < piece.bytes.size()) return static_cast<std::uint8_t>(piece.bytes[offset]);
      offset -= piece.bytes.size();
    }
    return 0;
  }

  SimClock& clock_;
  std::vector<SimFileSystem::PipePiece> pieces_;
  bool ends_;
  std::optional<std::size_t> failReadOffset_;
  std::size_t position_ = 0;
};

}  // namespace

SimFileSystem::SimFileSystem(SimClock& clock) : clock_(clock) { clock_.addEventSource(*this); }

void SimFileSystem::addFile(const std::string& name, std::string contents) {
  SimFile& file = files_[name];
  // Only the pieces and the ending are replaced, so a read fault set for this name before stays in
  // force.
  file.pieces = {PipePiece{0, std::move(contents)}};
  file.ends = true;
}

void SimFileSystem::addPipe(const std::string& name, std::vector<PipePiece> pieces, bool writerCloses) {
  SimFile& file = files_[name];
  file.pieces = std::move(pieces);
  file.ends = writerCloses;
}

void SimFileSystem::failOpen(const std::string& name, FileOpenError error) { openErrors_[name] = error; }

void SimFileSystem::failReadAt(const std::string& name, std::size_t offset) {
  // A name not added yet gets an entry here, and so opens as an empty file instead of giving
  // NotFound.
  files_[name].failReadOffset = offset;
}

std::variant<std::unique_ptr<ByteSource>, FileOpenError> SimFileSystem::openForReading(
    const std::string& name) {
  openedNames_.push_back(name);
  if (auto error = openErrors_.find(name); error != openErrors_.end()) return error->second;
  const auto file = files_.find(name);
  if (file == files_.end()) return FileOpenError::NotFound;
  // Each opening starts again at byte 0 with a position of its own.
  return std::make_unique<SimByteSource>(clock_, file->second.pieces, file->second.ends,
                                         file->second.failReadOffset);
}

std::optional<Nanos> SimFileSystem::nextEventAfter(Nanos now) const {
  std::optional<Nanos> next;
  for (const auto& [name, file] : files_) {
    for (const auto& piece : file.pieces) {
      // Strictly later than now: arrivals at 0, 10 and 30 give 30 when now is 10. Files nobody has
      // opened count too.
      if (piece.arrival > now && (!next || piece.arrival < *next)) next = piece.arrival;
    }
  }
  return next;
}

}  // namespace tonwick
