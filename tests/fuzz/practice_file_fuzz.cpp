// SPDX-License-Identifier: GPL-3.0-or-later
// Any practice file sent in a practice run in virtual time: the run ends at the end of the
// file (or at an Esc in it), or is still sending when two hours of virtual time are up;
// it never waits for a key, and no character of any file is a fatal fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "support/practice_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonwick::testing::PracticeRig rig;
  rig.useFile(std::string_view(reinterpret_cast<const char*>(data), size));
  // A fatal report would unwind out of here as an exception and end the fuzzer with it.
  if (rig.runPracticeSession() == tonwick::testing::PracticeRig::Ended::Idle) std::abort();
  return 0;
}
