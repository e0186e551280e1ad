// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string_view>

namespace tonwick {

// A decimal number read from text the way typed answers and file number items are read:
// blanks, tabs, line feeds and carriage returns anywhere are skipped; an optional sign,
// digits with at most one point, an optional exponent with E or D in either case, an
// optional sign and digits. Reading stops at the first character that cannot continue
// the number; text without digits gives 0.
struct DecimalReading {
  double value = 0;
  // Characters of the text taken by the number, up to its last one (skipped blanks
  // included); 0 when the text holds no digits.
  std::size_t consumed = 0;
  bool hasFraction = false;  // a point or a negative exponent was read
};

DecimalReading readDecimal(std::string_view text);

}  // namespace tonwick
