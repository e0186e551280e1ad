// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

namespace tonwick {

// How the sixteen VGA colours of a cell reach a terminal, kept apart from curses so the
// choices can be checked one by one.

enum class ColourDepth { None, Eight, Sixteen };

// The colours of one curses colour pair, in the terminal's (ANSI) numbering.
struct ColourPair {
  int pair = 0;
  int foreground = 0;
  int background = 0;
};

// Everything a cell's attribute asks of the terminal.
struct CellStyle {
  int pair = 0;
  bool bold = false;  // the bright half of the colours where only eight exist
  bool blink = false;
  bool reverse = false;  // a coloured background on a terminal without colours
  bool operator==(const CellStyle&) const = default;
};

// The terminal colour of a VGA colour 0-15: VGA counts blue, green, red from bit 0, ANSI
// red, green, blue; the bright bit stays.
int ansiColourOfVga(int vgaColour);

// The pairs to set up. Pair 0 is the terminal's own default, taken to be light grey on
// black, so the ordinary VGA 7 on 0 is drawn without colour codes at all; the black on
// black it would otherwise hold moves to the slot light grey on black leaves free.
std::vector<ColourPair> colourPairs(ColourDepth depth);

// The style of a cell attribute: bit 7 blink, bits 4-6 background, bits 0-3 foreground.
CellStyle styleOfAttribute(std::uint8_t attribute, ColourDepth depth);

}  // namespace tonwick
