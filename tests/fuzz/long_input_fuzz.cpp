// SPDX-License-Identifier: GPL-3.0-or-later
// Files of several megabytes (run with -max_len), read by lines and number items in an
// order the input chooses: whatever the file holds, and however long a line or an item
// without an end runs, reading holds bounded memory. Heap growth during the reads past
// MEMORY_BOUND_BYTES is a fault, well before the process reaches -rss_limit_mb.

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_text_files.h"
#include "platform/errors/fatal_error.h"
#include "platform/files/text_items.h"

namespace {

// A read holds at most one text of the longest size and the reader's buffer; this leaves
// room for both many times over and is far below the size of the inputs.
constexpr std::size_t MEMORY_BOUND_BYTES = std::size_t{1} << 20;

// Heap in use, highest value seen while watching.
bool watching = false;
std::size_t peakBytes = 0;

void noteAllocation(const volatile void*, std::size_t) {
  if (watching) peakBytes = std::max(peakBytes, __sanitizer_get_current_allocated_bytes());
}
void noteRelease(const volatile void*) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  __sanitizer_install_malloc_and_free_hooks(noteAllocation, noteRelease);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reads, two bits each, round and round; the rest is the file.
  const std::uint8_t order = data[0];
  tonwick::fuzz::FuzzTextFiles rig(std::string(reinterpret_cast<const char*>(data + 1), size - 1));

  const std::size_t baselineBytes = __sanitizer_get_current_allocated_bytes();
  peakBytes = baselineBytes;
  watching = true;
  try {
    for (unsigned step = 0; !rig.files.atEndOfFile(1); ++step) {
      if ((order >> (2 * (step % 4))) & 1) {
        (void)rig.files.readNumberItem(1);
      } else if (rig.files.readTextLine(1).size() > tonwick::TEXT_SIZE_LIMIT) {
        std::abort();
      }
    }
  } catch (const tonwick::FatalError&) {
    // Reading past the end or an overflowing number is reported, as the program does.
  }
  watching = false;
  if (peakBytes - baselineBytes > MEMORY_BOUND_BYTES) {
    std::fprintf(stderr, "reading a file of %zu bytes held %zu bytes of heap more than the file\n", size - 1,
                 peakBytes - baselineBytes);
    std::abort();
  }
  return 0;
}
