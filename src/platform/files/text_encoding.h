// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace tonwick {

// How the bytes of a text file stand for the program's characters. The program's own
// files are code page 437; a present-day editor writes UTF-8, often with a byte order mark.
enum class TextEncoding { CodePage437, Utf8 };

struct DetectedEncoding {
  TextEncoding encoding = TextEncoding::CodePage437;
  std::size_t byteOrderMarkBytes = 0;  // to be skipped before the first character
  bool operator==(const DetectedEncoding&) const = default;
};

// The file start that decides the encoding; bytes beyond it are not looked at.
inline constexpr std::size_t ENCODING_SAMPLE_BYTES = 4096;

// The encoding of a text file from its first bytes: UTF-8 when they begin with the UTF-8
// byte order mark, or when they are valid UTF-8 holding at least one multi-byte sequence
// (code page 437 text with letters beyond ASCII is hardly ever valid UTF-8); else code
// page 437. `endsFile` tells whether the sample is the whole file: a sequence cut off at
// the end of a sample that does not end the file is no fault. Pure.
DetectedEncoding detectTextEncoding(std::span<const std::uint8_t> sample, bool endsFile);

// The code a UTF-8 character becomes when code page 437 lacks it: the backslash, which
// has no table entry and is what the program prints for such a character.
inline constexpr std::uint8_t NO_CODE_PAGE_437_CHARACTER = '\\';

struct DecodedCharacter {
  std::uint8_t code = 0;   // the code page 437 code the program reads
  std::size_t length = 0;  // bytes of the text taken, at least 1
  bool operator==(const DecodedCharacter&) const = default;
};

// How many bytes the UTF-8 sequence that this byte starts takes (1 to 4); 1 for a byte
// that starts none, which decodes alone.
std::size_t utf8SequenceLength(std::uint8_t leadByte);

// The first character of UTF-8 text (`bytes` not empty) as code page 437: ASCII as it is,
// a character the code page has as its code (U+00E4 -> 132), anything else, a malformed
// or cut-off sequence included, as NO_CODE_PAGE_437_CHARACTER. A malformed sequence takes
// its longest valid beginning, at least one byte, so the text after it decodes as it
// stands. Pure.
DecodedCharacter decodeUtf8Character(std::span<const std::uint8_t> bytes);

}  // namespace tonwick
