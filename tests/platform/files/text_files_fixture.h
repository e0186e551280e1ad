// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/text_files.h"
#include "platform/keys/keyboard.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_key_input.h"

namespace tonwick::testing {

// The text file services over simulated files and keys, in virtual time.
struct TextFilesRig {
  SimClock clock;
  SimKeyInput keys{clock};
  Keyboard keyboard{keys, clock};
  SimFileSystem fileSystem{clock};
  TextFiles files{fileSystem, keyboard};

  // Opens a file with the given contents as number 1.
  void open(const std::string& contents) {
    fileSystem.addFile("F", contents);
    files.openTextFile("F", 1);
  }
};

}  // namespace tonwick::testing
