// SPDX-License-Identifier: GPL-3.0-or-later
// Any send text file listed in the send window of the practice screen, as the hand-key
// practice does it: the listing reads the file to its end and returns, whatever the
// bytes; no line of any file is a fatal fault.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "practice/practice_screen.h"
#include "setup/send_text_listing.h"
#include "support/practice_rig.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonwick::testing::PracticeRig rig;
  rig.files.addFile(rig.state.settings.sendFileName, std::string(reinterpret_cast<const char*>(data), size));
  rig.enter();  // the default name
  // A fatal report would unwind out of here as an exception and end the fuzzer with it.
  const auto ended = rig.runUntilDone([&rig] {
    tonwick::setUpPracticeScreen(rig.state);
    tonwick::listSendText(rig.state);
  });
  if (ended != tonwick::testing::PracticeRig::Ended::Returned) std::abort();
  return 0;
}
