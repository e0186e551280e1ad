// SPDX-License-Identifier: GPL-3.0-or-later
#include "alphabet/morse_alphabet.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace tonwick {
namespace {

// Checks the table that buildSymbolTable fills from three sides: the form of every entry, chosen
// signs at their fixed indices, and the codes that more than one entry uses. Each test builds a
// table of its own, so none depends on another having run.
TEST(SymbolTable, BuildsEveryEntryFromDitsAndDahs) {
  SymbolTable table;
  buildSymbolTable(table);
  for (int i = 0; i < SYMBOL_COUNT; ++i) {
    const SymbolEntry& entry = table.entries[i];
    EXPECT_GE(entry.code.size(), 1u) << "entry " << i;
    EXPECT_LE(entry.code.size(), 8u) << "entry " << i;
    EXPECT_EQ(entry.code.find_first_not_of(".-"), std::string::npos) << "entry " << i;
    // Entry 65 is "CH", the one sign written with two characters.
    EXPECT_EQ(entry.symbol.size(), i == 65 ? 2u : 1u) << "entry " << i;
  }
}

TEST(SymbolTable, HoldsTheSignsAtTheirFixedIndices) {
  SymbolTable table;
  buildSymbolTable(table);
  struct Expected {
    int index;
    std::string symbol;
    std::string code;
  };
  // The hexadecimal escapes are single bytes: "\x84" is code 132, the a umlaut.
  const Expected expected[] = {
      {0, "A", ".-"},       {4, "E", "."},         {25, "Z", "--.."},     {26, "0", "-----"},
      {35, "9", "----."},   {36, ".", ".-.-.-"},   {39, "/", "-..-."},    {40, "=", "-...-"},
      {42, "*", "...-.-"},  {44, "@", ".-..."},    {45, "~", "........"}, {47, "#", "-...-.-"},
      {48, "%", "...-."},   {49, ":", "---..."},   {56, "$", "...-..-"},  {57, "\"", ".-..-."},
      {58, "\x84", ".-.-"}, {61, "\x82", "..-.."}, {62, "\xA4", "--.--"}, {64, "\x81", "..--"},
      {65, "CH", "----"},
  };
  for (const auto& e : expected) {
    EXPECT_EQ(table.entries[e.index].symbol, e.symbol) << "entry " << e.index;
    EXPECT_EQ(table.entries[e.index].code, e.code) << "entry " << e.index;
  }
}

TEST(SymbolTable, OnlyKnAndOpenBracketAndTheTwoAccentedAsShareACode) {
  SymbolTable table;
  buildSymbolTable(table);
  std::map<std::string, std::vector<int>> byCode;
  // Indices are added in rising order, so each list comes out sorted.
  for (int i = 0; i < SYMBOL_COUNT; ++i) byCode[table.entries[i].code].push_back(i);
  std::vector<std::vector<int>> shared;
  for (const auto& [code, indices] : byCode) {
    if (indices.size() > 1) shared.push_back(indices);
  }
  // The pairs come in the order of the map's keys. A dash sorts before a dot, so the code that
  // starts with a dah, shared by 46 and 52, comes first.
  EXPECT_EQ(shared, (std::vector<std::vector<int>>{{46, 52}, {59, 60}}));
}

}  // namespace
}  // namespace tonwick
