// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "platform/devices.h"
#include "platform/files/character_reader.h"
#include "platform/files/text_encoding.h"
#include "platform/keys/keyboard.h"

namespace tonwick {

// A disk file read through one buffer, refilled by 512 bytes when it runs empty, so a
// file of any size is read in constant memory. The file ends where its data ends or at its
// first Ctrl-Z; nothing from the Ctrl-Z on is ever delivered.
//
// Its first 4 KiB decide how its bytes are read (code page 437, or UTF-8 turned into code
// page 437); a byte order mark is skipped. A file whose data has not arrived yet (a pipe
// whose writer is slow) is waited for with the keyboard watched, so Ctrl-Break and a
// request to end the program still act; so they do on every refill of a long read.
class DiskFileReader final : public CharacterReader {
 public:
  static constexpr std::size_t BUFFER_BYTES = 512;

  DiskFileReader(std::unique_ptr<ByteSource> source, Keyboard& keyboard);

  std::optional<std::uint8_t> peek() override;
  void advance() override;

 private:
  void start();
  // Reads once into the buffer after what it holds; false when nothing has arrived yet
  // and the caller must not wait.
  bool readMore(bool wait);
  // A look-ahead read of the sample, which neither waits nor fails.
  bool readAhead();
  // Refills until `count` bytes are unread in the buffer, unless the file ends first.
  void haveUnread(std::size_t count);
  std::size_t unread() const { return fill_ - position_; }

  std::unique_ptr<ByteSource> source_;
  Keyboard& keyboard_;
  std::array<std::uint8_t, ENCODING_SAMPLE_BYTES> buffer_{};
  std::size_t position_ = 0;
  std::size_t fill_ = 0;
  bool started_ = false;
  bool sourceEnded_ = false;
  TextEncoding encoding_ = TextEncoding::CodePage437;
  std::optional<DecodedCharacter> next_;  // the character at position_, once decoded
  bool atEnd_ = false;
};

}  // namespace tonwick
