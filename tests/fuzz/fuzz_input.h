// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tonwick::fuzz {

// The fuzzer's bytes taken from the front, a piece at a time; past the end every piece
// is zero or empty, so a target never has to count what is left.
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  bool empty() const { return next_ >= size_; }

  std::uint8_t byte() { return next_ < size_ ? data_[next_++] : 0; }

  // A value from first to last, both included (last - first below 256).
  int intFrom(int first, int last) { return first + byte() % (last - first + 1); }

  // Any 32-bit pattern: every int, every float, infinities and NaNs among them.
  int anyInt() { return static_cast<int>(word()); }
  float anyFloat() {
    const std::uint32_t bits = word();
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

  // A text of up to maxLength bytes, its length taken from the byte before it.
  std::string_view text(std::size_t maxLength = 255) {
    const std::size_t wanted = byte() % (maxLength + 1);
    const std::size_t length = std::min(wanted, size_ - std::min(next_, size_));
    const std::string_view piece(reinterpret_cast<const char*>(data_) + next_, length);
    next_ += length;
    return piece;
  }

  // Everything not yet taken.
  std::string_view rest() {
    const std::size_t start = std::min(next_, size_);
    next_ = size_;
    return {reinterpret_cast<const char*>(data_) + start, size_ - start};
  }

 private:
  std::uint32_t word() {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i) bits = bits << 8 | byte();
    return bits;
  }

  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

}  // namespace tonwick::fuzz
