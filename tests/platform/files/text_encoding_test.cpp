// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tonwick {
namespace {

// Checks the two steps that let UTF-8 text be read as code page 437: first the encoding is guessed
// from a sample of the leading bytes, then UTF-8 text is decoded one character at a time. Both
// steps are driven by tables of byte strings, turned into spans by a helper that copies nothing,
// so the string must outlive the span.
std::span<const std::uint8_t> bytesOf(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

const std::string BOM = "\xEF\xBB\xBF";
const DetectedEncoding CP437{TextEncoding::CodePage437, 0};
const DetectedEncoding UTF8{TextEncoding::Utf8, 0};
// The 3 is the length of the byte order mark, which is not part of the text.
const DetectedEncoding UTF8_WITH_BOM{TextEncoding::Utf8, 3};

struct DetectionCase {
  const char* what;
  std::string sample;
  // Tells a sequence cut off by the end of the file, which is malformed, from one cut off by the
  // edge of the sample, which may go on behind it.
  bool endsFile;
  DetectedEncoding expected;
};

TEST(TextEncoding, TellsUtf8FromCodePage437ByTheFirstBytes) {
  // UTF-8 needs at least one complete multi-byte sequence and no malformed one, unless a byte
  // order mark settles it. So abc with a lone lead byte stays code page 437 even when the sample
  // is cut there.
  const DetectionCase cases[] = {
      {"plain ASCII stays code page 437", "PARIS PARIS\r\n", true, CP437},
      {"empty file", "", true, CP437},
      {"a-umlaut in UTF-8", "K\xC3\xA4se", true, UTF8},
      {"a-umlaut in code page 437", "K\x84se", true, CP437},
      {"euro sign, three bytes", "\xE2\x82\xAC 5", true, UTF8},
      {"four-byte sequence", "\xF0\x9F\x93\xBB radio", true, UTF8},
      {"byte order mark, ASCII after it", BOM + "1,3", true, UTF8_WITH_BOM},
      {"byte order mark, invalid after it", BOM + "\x84", true, UTF8_WITH_BOM},
      {"valid UTF-8, then one stray byte", "\xC3\xA4\x84", true, CP437},
      {"box drawing of code page 437 that looks like a lead byte", "\xC4\xC4\xC4", true, CP437},
      {"overlong form of a slash", "\xC0\xAF", true, CP437},
      {"UTF-16 surrogate", "\xED\xA0\x80", true, CP437},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", true, CP437},
      {"sequence cut off at the end of the file", "\xC3\xA4 \xC3", true, CP437},
      {"sequence cut off at the end of a sample", "\xC3\xA4 \xE2\x82", false, UTF8},
      {"lone lead byte at the end of a sample", "abc\xE2", false, CP437},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(detectTextEncoding(bytesOf(c.sample), c.endsFile), c.expected) << c.what;
  }
}

TEST(TextEncoding, LooksAtTheFirst4KiBOnly) {
  // With a sample of 4096 bytes, 2 + 4093 bytes come first, so the next lead byte is the last one
  // inside and its continuation byte falls outside.
  std::string text = "\xC3\xA4" + std::string(ENCODING_SAMPLE_BYTES - 3, 'a');
  text += "\xC3\xA4";  // split by the edge of the sample
  text += "\x84";      // beyond it: not looked at
  EXPECT_EQ(detectTextEncoding(bytesOf(text), true), UTF8);

  std::string late(ENCODING_SAMPLE_BYTES, 'a');
  late += "\xC3\xA4";
  EXPECT_EQ(detectTextEncoding(bytesOf(late), true), CP437) << "no multi-byte sequence in the sample";
}

struct DecodeCase {
  const char* what;
  std::string bytes;
  // The character code and the number of bytes it used up, which is how far a reader must move on.
  DecodedCharacter expected;
};

TEST(TextEncoding, DecodesOneCharacterAsCodePage437) {
  // A malformed sequence uses up only the bytes that could still belong together. E2 82 before an
  // x takes 2, so the x is decoded next; C0 can start no valid sequence and takes 1. A well-formed
  // character without a counterpart takes its full length.
  const DecodeCase cases[] = {
      {"ASCII letter", "Kx", {'K', 1}},
      {"carriage return stays a control code", "\r\n", {13, 1}},
      {"Ctrl-Z stays the end of the file", "\x1a", {26, 1}},
      {"a-umlaut", "\xC3\xA4x", {132, 2}},
      {"capital A-umlaut", "\xC3\x84", {142, 2}},
      {"n-tilde", "\xC3\xB1", {164, 2}},
      {"box drawing, three bytes", "\xE2\x94\x80", {196, 3}},
      {"euro sign: no such character", "\xE2\x82\xAC", {NO_CODE_PAGE_437_CHARACTER, 3}},
      {"z with dot above: no such character", "\xC5\xBC", {NO_CODE_PAGE_437_CHARACTER, 2}},
      {"emoji, four bytes", "\xF0\x9F\x93\xBB", {NO_CODE_PAGE_437_CHARACTER, 4}},
      // The pictures code page 437 shows for control codes must not become them: a music
      // note in a text is no carriage return.
      {"music note, the picture of code 13", "\xE2\x99\xAB", {NO_CODE_PAGE_437_CHARACTER, 3}},
      {"up arrow, the picture of code 24", "\xE2\x86\x91", {NO_CODE_PAGE_437_CHARACTER, 3}},
      {"stray continuation byte", "\x80x", {NO_CODE_PAGE_437_CHARACTER, 1}},
      {"code page 437 byte in UTF-8 text", "\x84se", {NO_CODE_PAGE_437_CHARACTER, 1}},
      {"lead byte followed by ASCII", "\xC3x", {NO_CODE_PAGE_437_CHARACTER, 1}},
      {"three-byte sequence broken after two", "\xE2\x82x", {NO_CODE_PAGE_437_CHARACTER, 2}},
      {"cut off at the end of the file", "\xE2\x82", {NO_CODE_PAGE_437_CHARACTER, 2}},
      {"overlong form", "\xC0\xAF", {NO_CODE_PAGE_437_CHARACTER, 1}},
      {"surrogate", "\xED\xA0\x80", {NO_CODE_PAGE_437_CHARACTER, 1}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(decodeUtf8Character(bytesOf(c.bytes)), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tonwick
