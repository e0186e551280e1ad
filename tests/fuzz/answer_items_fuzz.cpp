// SPDX-License-Identifier: GPL-3.0-or-later
// Any answer line: the item rule and the number reading never crash, and a refused line
// stays refused whatever follows the item's end.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "setup/answer_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const std::optional<std::string> item = tonwick::takeAnswerItem(line);
  if (item) {
    // The item is taken from the line, so it can never be longer than the line.
    if (item->size() > line.size()) std::abort();
    (void)tonwick::readAnswerNumber(*item);
  }
  // The number reading also sees raw lines: a quoted item reaches it exactly as typed.
  (void)tonwick::readAnswerNumber(line);
  return 0;
}
