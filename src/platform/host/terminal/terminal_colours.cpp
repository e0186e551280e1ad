// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/terminal_colours.h"

namespace tonwick {
namespace {

// Bit 7 of an attribute means blink, which leaves three bits, so eight colours, for the background
// at either depth.
constexpr int BACKGROUND_COLOURS = 8;
constexpr int LIGHT_GREY = 7;
constexpr int BLACK = 0;
constexpr std::uint8_t BLINK_BIT = 0x80;

int foregroundColours(ColourDepth depth) { return depth == ColourDepth::Sixteen ? 16 : 8; }

// Swapping slots 0 and 56 (7 * 8 + 0) keeps the numbering one-to-one: 7 on 0 gives pair 0, 0 on 0
// gives 56, and 15 on 7 gives the highest, 127.
int pairOf(int foreground, int background) {
  const int slot = foreground * BACKGROUND_COLOURS + background;
  constexpr int DEFAULT_SLOT = LIGHT_GREY * BACKGROUND_COLOURS + BLACK;
  if (slot == DEFAULT_SLOT) return 0;
  if (slot == 0) return DEFAULT_SLOT;
  return slot;
}

}  // namespace

// Swaps bits 0 and 2: VGA 1 (blue) becomes 4, and 14 (binary 1110) becomes 11 (1011).
int ansiColourOfVga(int vgaColour) {
  const int blue = vgaColour & 1;
  const int green = (vgaColour >> 1) & 1;
  const int red = (vgaColour >> 2) & 1;
  return (vgaColour & 8) | (blue << 2) | (green << 1) | red;
}

std::vector<ColourPair> colourPairs(ColourDepth depth) {
  std::vector<ColourPair> pairs;
  if (depth == ColourDepth::None) return pairs;
  for (int foreground = 0; foreground < foregroundColours(depth); ++foreground) {
    for (int background = 0; background < BACKGROUND_COLOURS; ++background) {
      const int pair = pairOf(foreground, background);
      // Pair 0 is left out because Terminal sets it through assume_default_colors().
      if (pair != 0) pairs.push_back({pair, ansiColourOfVga(foreground), ansiColourOfVga(background)});
    }
  }
  return pairs;
}

CellStyle styleOfAttribute(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  CellStyle style;
  style.blink = (attribute & BLINK_BIT) != 0;
  switch (depth) {
    case ColourDepth::Sixteen:
      style.pair = pairOf(foreground, background);
      break;
    case ColourDepth::Eight:
      // Only pairs 0 to 63 are set up at this depth, so the bright bit becomes bold: 0x1E gives
      // pair 6 * 8 + 1 = 49, bold.
      style.pair = pairOf(foreground & 7, background);
      style.bold = foreground >= 8;
      break;
    case ColourDepth::None:
      style.bold = foreground >= 8;
      // No pairs exist here, so pair stays 0 and every background but black looks the same.
      style.reverse = background != BLACK;
      break;
  }
  return style;
}

}  // namespace tonwick
