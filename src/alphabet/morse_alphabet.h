// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string_view>

#include "records/symbol_table.h"

namespace tonwick {

struct MorseSign {
  std::string_view symbol;  // code page 437 bytes
  std::string_view code;
};

// The alphabet in table order. The character sets, the text lookup and the random draw
// rely on these indices, so entries are never reordered.
// clang-format off
inline constexpr std::array<MorseSign, SYMBOL_COUNT> MORSE_SIGNS{{
    {"A", ".-"},          //  0
    {"B", "-..."},        //  1
    {"C", "-.-."},        //  2
    {"D", "-.."},         //  3
    {"E", "."},           //  4
    {"F", "..-."},        //  5
    {"G", "--."},         //  6
    {"H", "...."},        //  7
    {"I", ".."},          //  8
    {"J", ".---"},        //  9
    {"K", "-.-"},         // 10
    {"L", ".-.."},        // 11
    {"M", "--"},          // 12
    {"N", "-."},          // 13
    {"O", "---"},         // 14
    {"P", ".--."},        // 15
    {"Q", "--.-"},        // 16
    {"R", ".-."},         // 17
    {"S", "..."},         // 18
    {"T", "-"},           // 19
    {"U", "..-"},         // 20
    {"V", "...-"},        // 21
    {"W", ".--"},         // 22
    {"X", "-..-"},        // 23
    {"Y", "-.--"},        // 24
    {"Z", "--.."},        // 25
    {"0", "-----"},       // 26
    {"1", ".----"},       // 27
    {"2", "..---"},       // 28
    {"3", "...--"},       // 29
    {"4", "....-"},       // 30
    {"5", "....."},       // 31
    {"6", "-...."},       // 32
    {"7", "--..."},       // 33
    {"8", "---.."},       // 34
    {"9", "----."},       // 35
    {".", ".-.-.-"},      // 36
    {",", "--..--"},      // 37
    {"?", "..--.."},      // 38
    {"/", "-..-."},       // 39
    {"=", "-...-"},       // 40 BT
    {"+", ".-.-."},       // 41 AR
    {"*", "...-.-"},      // 42 SK
    {">", "-.-.-"},       // 43 CT
    {"@", ".-..."},       // 44 AS
    {"~", "........"},    // 45 HH
    {"^", "-.--."},       // 46 KN, sounds like "("
    {"#", "-...-.-"},     // 47 BK
    {"%", "...-."},       // 48 SN
    {":", "---..."},      // 49
    {"'", ".----."},      // 50
    {"-", "-....-"},      // 51
    {"(", "-.--."},       // 52
    {")", "-.--.-"},      // 53
    {"_", "..--.-"},      // 54
    {";", "-.-.-."},      // 55
    {"$", "...-..-"},     // 56
    {"\"", ".-..-."},     // 57
    {"\x84", ".-.-"},     // 58 a umlaut
    {"\x85", ".--.-"},    // 59 a grave, sounds like a ring
    {"\x86", ".--.-"},    // 60 a ring
    {"\x82", "..-.."},    // 61 e acute
    {"\xA4", "--.--"},    // 62 n tilde
    {"\x94", "---."},     // 63 o umlaut
    {"\x81", "..--"},     // 64 u umlaut
    {"CH", "----"},       // 65 no character maps to it and no set reaches it
}};
// clang-format on

// The sizes of the six character sets of the set menu; a set of size n is entries 0 to n - 1.
inline constexpr std::array<int, 6> CHARACTER_SET_SIZES{26, 36, 40, 43, 49, 65};

// The signs of the 43-entry set in the order a Koch run adds them.
inline constexpr std::string_view KOCH_ORDER = "KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X=*+";

void buildSymbolTable(SymbolTable& table);

}  // namespace tonwick
