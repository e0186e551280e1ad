// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet/morse_alphabet.h"

namespace tonwick {

// Copies each sign's symbol and code from MORSE_SIGNS into the table entry of the same index.
void buildSymbolTable(SymbolTable& table) {
  for (std::size_t i = 0; i < MORSE_SIGNS.size(); ++i) {
    table.entries[i].symbol = MORSE_SIGNS[i].symbol;
    table.entries[i].code = MORSE_SIGNS[i].code;
  }
}

}  // namespace tonwick
