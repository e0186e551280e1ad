// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_encoding.h"

#include <algorithm>
#include <array>

#include "platform/screen/code_page_437.h"

namespace tonwick {
namespace {

constexpr std::array<std::uint8_t, 3> BYTE_ORDER_MARK = {0xEF, 0xBB, 0xBF};

bool isContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The range the second byte of a sequence must lie in: this is what keeps out overlong
// forms, the UTF-16 surrogates and values beyond U+10FFFF.
bool secondByteFits(std::uint8_t lead, std::uint8_t second) {
  switch (lead) {
    case 0xE0:
      return second >= 0xA0 && second <= 0xBF;
    case 0xED:
      return second >= 0x80 && second <= 0x9F;
    case 0xF0:
      return second >= 0x90 && second <= 0xBF;
    case 0xF4:
      return second >= 0x80 && second <= 0x8F;
    default:
      return isContinuation(second);
  }
}

struct Sequence {
  char32_t value = 0;
  std::size_t length = 0;  // bytes that belong to it
  bool complete = false;   // false: malformed, or cut off at the end of `bytes`
  bool cutOff = false;     // valid as far as `bytes` go, which end before it does
};

Sequence readSequence(std::span<const std::uint8_t> bytes) {
  const std::uint8_t lead = bytes[0];
  const std::size_t length = utf8SequenceLength(lead);
  if (length == 1) return {lead, 1, lead < 0x80, false};
  char32_t value = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {0, i, false, true};
    const std::uint8_t byte = bytes[i];
    if (i == 1 ? !secondByteFits(lead, byte) : !isContinuation(byte)) return {0, i, false, false};
    value = (value << 6) | (byte & 0x3F);
  }
  return {value, length, true, false};
}

}  // namespace

std::size_t utf8SequenceLength(std::uint8_t leadByte) {
  if (leadByte >= 0xC2 && leadByte <= 0xDF) return 2;
  if (leadByte >= 0xE0 && leadByte <= 0xEF) return 3;
  if (leadByte >= 0xF0 && leadByte <= 0xF4) return 4;
  return 1;
}

DetectedEncoding detectTextEncoding(std::span<const std::uint8_t> sample, bool endsFile) {
  if (sample.size() >= BYTE_ORDER_MARK.size() &&
      std::equal(BYTE_ORDER_MARK.begin(), BYTE_ORDER_MARK.end(), sample.begin())) {
    return {TextEncoding::Utf8, BYTE_ORDER_MARK.size()};
  }
  if (sample.size() > ENCODING_SAMPLE_BYTES) {
    sample = sample.first(ENCODING_SAMPLE_BYTES);
    endsFile = false;
  }
  bool multiByte = false;
  while (!sample.empty()) {
    const Sequence sequence = readSequence(sample);
    if (sequence.cutOff && !endsFile) break;
    if (!sequence.complete) return {};
    multiByte = multiByte || sequence.length > 1;
    sample = sample.subspan(sequence.length);
  }
  return multiByte ? DetectedEncoding{TextEncoding::Utf8, 0} : DetectedEncoding{};
}

DecodedCharacter decodeUtf8Character(std::span<const std::uint8_t> bytes) {
  const Sequence sequence = readSequence(bytes);
  if (sequence.length == 1 && bytes[0] < 0x80) return {bytes[0], 1};
  if (!sequence.complete) return {NO_CODE_PAGE_437_CHARACTER, sequence.length};
  return {codePage437OfUnicode(sequence.value).value_or(NO_CODE_PAGE_437_CHARACTER), sequence.length};
}

}  // namespace tonwick
