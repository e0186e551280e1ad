// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>

namespace tonwick {

struct SymbolEntry {
  std::string code;    // "." and "-", one to eight long
  std::string symbol;  // printed after sending: one code page 437 character, or "CH"
};

inline constexpr int SYMBOL_COUNT = 66;

struct SymbolTable {
  std::array<SymbolEntry, SYMBOL_COUNT> entries;
};

}  // namespace tonwick
