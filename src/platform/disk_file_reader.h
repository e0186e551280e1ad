#pragma once

#include <array>
#include <memory>

#include "platform/character_reader.h"
#include "platform/devices.h"

namespace tonwick {

// A disk file read through one buffer of 512 bytes, refilled when it runs empty, so a file
// of any size is read in constant memory. The file ends where its data ends or at its
// first Ctrl-Z; nothing from the Ctrl-Z on is ever delivered.
class DiskFileReader final : public CharacterReader {
 public:
  static constexpr std::size_t BUFFER_BYTES = 512;

  explicit DiskFileReader(std::unique_ptr<ByteSource> source);

  std::optional<std::uint8_t> peek() override;
  void advance() override;

 private:
  std::unique_ptr<ByteSource> source_;
  std::array<std::uint8_t, BUFFER_BYTES> buffer_{};
  std::size_t position_ = 0;
  std::size_t fill_ = 0;
  bool atEnd_ = false;
};

}  // namespace tonwick
