// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace tonwick {
namespace {

// ANSI numbering: 0 black, 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white.
TEST(TerminalColours, VgaColoursMapToAnsiColours) {
  // Both numberings use one bit each for red, green and blue, but with red and blue swapped: VGA
  // has blue at 1 and red at 4. Bit 8, bright, stays put. So VGA 3 (cyan) becomes 6, and VGA 9
  // becomes 12.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int vga = 0; vga < 16; ++vga) EXPECT_EQ(ansiColourOfVga(vga), expected[vga]) << "VGA " << vga;
}

TEST(TerminalColours, LightGreyOnBlackIsTheDefaultPair) {
  for (const auto depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
    EXPECT_EQ(styleOfAttribute(0x07, depth), CellStyle{}) << static_cast<int>(depth);
    const auto pairs = colourPairs(depth);
    std::set<int> numbers;
    for (const auto& pair : pairs) {
      // Curses keeps pair 0 for the terminal's default colours, so the table must not try to
      // define it.
      EXPECT_NE(pair.pair, 0);
      EXPECT_TRUE(numbers.insert(pair.pair).second) << "pair " << pair.pair << " twice";
    }
    // Sixteen foregrounds on eight backgrounds make 128 combinations, eight on eight make 64;
    // light grey on black is pair 0 and drops out of both.
    EXPECT_EQ(pairs.size(), depth == ColourDepth::Sixteen ? 127u : 63u);
  }
}

// Each cell's style must pick the pair that holds its colours.
TEST(TerminalColours, EveryAttributeFindsAPairWithItsColours) {
  for (const auto depth : {ColourDepth::Eight, ColourDepth::Sixteen}) {
    const auto pairs = colourPairs(depth);
    for (int attribute = 0; attribute < 256; ++attribute) {
      const int foreground = attribute & 15;
      // Just three bits are background, as the top bit of the attribute means blink. 0x9E is
      // foreground 14 on background 1, blinking.
      const int background = (attribute >> 4) & 7;
      const CellStyle style = styleOfAttribute(static_cast<std::uint8_t>(attribute), depth);
      EXPECT_EQ(style.blink, attribute >= 128) << attribute;
      // With eight colours a bright foreground is shown as its dark colour plus bold: 14 becomes
      // 6.
      const int shownForeground = depth == ColourDepth::Sixteen ? foreground : foreground & 7;
      EXPECT_EQ(style.bold, depth == ColourDepth::Eight && foreground >= 8) << attribute;
      // Pair 0 is missing from the table, so its colours are checked directly. With eight colours,
      // bright white on black lands here too, as 15 & 7 is 7.
      if (style.pair == 0) {
        EXPECT_EQ(shownForeground, 7) << attribute;
        EXPECT_EQ(background, 0) << attribute;
        continue;
      }
      const auto found = std::find_if(pairs.begin(), pairs.end(),
                                      [&](const ColourPair& pair) { return pair.pair == style.pair; });
      ASSERT_NE(found, pairs.end()) << attribute;
      EXPECT_EQ(found->foreground, ansiColourOfVga(shownForeground)) << attribute;
      EXPECT_EQ(found->background, ansiColourOfVga(background)) << attribute;
    }
  }
}

TEST(TerminalColours, WithoutColoursBrightIsBoldAndBackgroundsReverse) {
  EXPECT_EQ(styleOfAttribute(0x0F, ColourDepth::None), (CellStyle{0, true, false, false}));
  // Without colours, a background other than black can be shown just by reversing the cell; the
  // pair stays 0.
  EXPECT_EQ(styleOfAttribute(0x17, ColourDepth::None), (CellStyle{0, false, false, true}));
  EXPECT_EQ(styleOfAttribute(0x87, ColourDepth::None), (CellStyle{0, false, true, false}));
  EXPECT_TRUE(colourPairs(ColourDepth::None).empty());
}

}  // namespace
}  // namespace tonwick
