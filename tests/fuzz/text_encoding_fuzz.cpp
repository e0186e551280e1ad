// SPDX-License-Identifier: GPL-3.0-or-later
// Any file start, as the encoding detection of practice files sees it: a byte order mark
// or valid UTF-8 with a character beyond ASCII (checked against a plain reading of the
// UTF-8 rules here) is UTF-8, anything else code page 437; decoding UTF-8 takes every byte
// exactly once, a whole sequence at a time where it is valid.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/text_encoding.h"

namespace {

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 (malformed or cut
// off): RFC 3629, no overlong forms, no surrogates, nothing beyond U+10FFFF.
std::size_t validSequenceLength(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (bytes.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((bytes[i] & 0xC0) != 0x80) return 0;
    value = value << 6 | (bytes[i] & 0x3F);
  }
  constexpr char32_t SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < SMALLEST[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  return length;
}

// Whether a sequence cut off by the end of `bytes` could still be completed validly.
bool validSoFar(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t next = 0x80; next <= 0xBF; ++next) {
    std::uint8_t longer[4] = {0x80, 0x80, 0x80, 0x80};
    for (std::size_t i = 0; i < bytes.size(); ++i) longer[i] = bytes[i];
    longer[bytes.size()] = next;
    for (std::size_t length = bytes.size() + 1; length <= 4; ++length) {
      if (validSequenceLength({longer, length}) == length) return true;
    }
  }
  return false;
}

bool expectedUtf8(std::span<const std::uint8_t> sample, bool endsFile) {
  bool multiByte = false;
  while (!sample.empty()) {
    const std::size_t length = validSequenceLength(sample);
    if (length == 0) return !endsFile && sample.size() < 4 && validSoFar(sample) && multiByte;
    multiByte = multiByte || length > 1;
    sample = sample.subspan(length);
  }
  return multiByte;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says whether the sample is the whole file; the rest is the sample.
  const bool endsFile = data[0] & 1;
  const std::span<const std::uint8_t> sample(data + 1, size - 1);
  const tonwick::DetectedEncoding detected = tonwick::detectTextEncoding(sample, endsFile);

  const bool hasMark = sample.size() >= 3 && sample[0] == 0xEF && sample[1] == 0xBB && sample[2] == 0xBF;
  const std::span<const std::uint8_t> looked =
      sample.first(std::min(sample.size(), tonwick::ENCODING_SAMPLE_BYTES));
  const bool wholeFile = endsFile && sample.size() <= tonwick::ENCODING_SAMPLE_BYTES;
  const bool utf8 = hasMark || expectedUtf8(looked, wholeFile);
  if ((detected.encoding == tonwick::TextEncoding::Utf8) != utf8) std::abort();
  if (detected.byteOrderMarkBytes != (hasMark ? 3u : 0u)) std::abort();

  // Decoding the bytes after the mark: each step takes 1 to 4 bytes, a valid sequence whole.
  std::span<const std::uint8_t> rest = sample.subspan(detected.byteOrderMarkBytes);
  while (!rest.empty()) {
    const tonwick::DecodedCharacter character = tonwick::decodeUtf8Character(rest);
    if (character.length < 1 || character.length > 4 || character.length > rest.size()) std::abort();
    const std::size_t valid = validSequenceLength(rest);
    if (valid != 0 && character.length != valid) std::abort();
    if (rest[0] < 0x80 && character.code != rest[0]) std::abort();
    rest = rest.subspan(character.length);
  }
  return 0;
}
