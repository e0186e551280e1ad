// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/screen/code_page_437.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <set>

namespace tonwick {
namespace {

// Checks the mapping between code page 437 and Unicode in both directions. Known glyphs are
// compared directly, the upper half is compared with the system's iconv, and a last pass shows
// that the glyphs of codes 1 to 255 differ and which of them can be turned back into a code.
TEST(CodePage437, GlyphsTheProgramPrints) {
  EXPECT_EQ(unicodeOfCodePage437(24), U'↑');
  EXPECT_EQ(unicodeOfCodePage437(25), U'↓');
  EXPECT_EQ(unicodeOfCodePage437(132), U'ä');
  EXPECT_EQ(unicodeOfCodePage437(8), U'◘');  // Backspace printed shows its glyph
  EXPECT_EQ(unicodeOfCodePage437(0), U' ');
  EXPECT_EQ(unicodeOfCodePage437('A'), U'A');
  EXPECT_EQ(unicodeOfCodePage437(127), U'⌂');
  EXPECT_EQ(unicodeOfCodePage437(196), U'─');
  EXPECT_EQ(unicodeOfCodePage437(255), U'\u00A0');
}

// The C library's own IBM437 table is an independent source for the upper half.
TEST(CodePage437, UpperHalfAgreesWithTheSystemConverter) {
  const iconv_t converter = iconv_open("UTF-32LE", "IBM437");
  if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter on this system";
  for (int code = 128; code <= 255; ++code) {
    char input = static_cast<char>(code);
    unsigned char output[4] = {};
    char* in = &input;
    char* out = reinterpret_cast<char*>(output);
    // iconv moves the pointers and lowers the counts as it converts, so all four are set up again
    // for each code.
    std::size_t inLeft = 1;
    std::size_t outLeft = sizeof output;
    ASSERT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<std::size_t>(-1)) << code;
    // Puts the bytes together lowest first, whatever the machine's own byte order: 196 gives 00 25
    // 00 00, which is 0x2500.
    const char32_t expected = output[0] | (output[1] << 8) | (output[2] << 16) | (output[3] << 24);
    EXPECT_EQ(unicodeOfCodePage437(static_cast<std::uint8_t>(code)), expected) << "code " << code;
  }
  iconv_close(converter);
}

TEST(CodePage437, EveryGlyphIsDistinctAndTypedCharactersFindTheirCode) {
  std::set<char32_t> glyphs;
  // Starts at 1 because code 0 shows a blank like code 32 and would count as a duplicate.
  for (int code = 1; code <= 255; ++code) {
    const char32_t glyph = unicodeOfCodePage437(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(glyphs.insert(glyph).second) << "code " << code;
    const auto typed = codePage437OfUnicode(glyph);
    // Only printable codes map back. The pictures of codes 1 to 31 and 127 have no way back, so
    // such a character is not turned into a control code.
    if (code >= 32 && code != 127) {
      EXPECT_EQ(typed, std::optional<std::uint8_t>(code)) << "code " << code;
    } else {
      EXPECT_EQ(typed, std::nullopt) << "picture glyph of control code " << code;
    }
  }
}

}  // namespace
}  // namespace tonwick
