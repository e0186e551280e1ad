// SPDX-License-Identifier: GPL-3.0-or-later
// Any file read as number items, the way the weights file is read: every item is a
// value or a fatal report ("Input past end of file", "Overflow"), never a crash or a hang.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_text_files.h"
#include "platform/errors/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonwick::fuzz::FuzzTextFiles rig(std::string(reinterpret_cast<const char*>(data), size));
  try {
    // Each item takes at least one character, so the loop ends with the file.
    for (std::size_t items = 0; items <= size && !rig.files.atEndOfFile(1); ++items) {
      const float value = rig.files.readNumberItem(1);
      if (std::isnan(value)) std::abort();
    }
  } catch (const tonwick::FatalError&) {
    // The program's own answer to a file it cannot read as numbers.
  }
  return 0;
}
