// SPDX-License-Identifier: GPL-3.0-or-later
// Any file read by lines, characters and number items in an order the input chooses:
// every read gives text or a fatal report, never a crash, and lines keep the length limit.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_text_files.h"
#include "platform/errors/fatal_error.h"
#include "platform/files/text_items.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reads, two bits each, round and round; the rest is the file.
  const std::uint8_t order = data[0];
  tonwick::fuzz::FuzzTextFiles rig(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  try {
    for (unsigned step = 0; !rig.files.atEndOfFile(1); ++step) {
      switch ((order >> (2 * (step % 4))) & 3) {
        case 0:
        case 1:
          if (rig.files.readTextLine(1).size() > tonwick::TEXT_SIZE_LIMIT) std::abort();
          break;
        case 2:
          if (rig.files.readCharacters(1 + step % 3, 1).empty()) std::abort();
          break;
        case 3:
          (void)rig.files.readNumberItem(1);
          break;
      }
    }
  } catch (const tonwick::FatalError&) {
    // Reading past the end or an overflowing number is reported, as the program does.
  }
  return 0;
}
