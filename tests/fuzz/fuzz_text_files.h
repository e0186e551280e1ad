// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/files/text_files.h"
#include "platform/keys/keyboard.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_key_input.h"

namespace tonwick::fuzz {

// The text file services over one in-memory file, opened as number 1.
struct FuzzTextFiles {
  explicit FuzzTextFiles(std::string contents) {
    fileSystem.addFile("F", std::move(contents));
    files.openTextFile("F", 1);
  }

  SimClock clock;
  SimKeyInput keys{clock};
  Keyboard keyboard{keys, clock};
  SimFileSystem fileSystem{clock};
  TextFiles files{fileSystem, keyboard};
};

}  // namespace tonwick::fuzz
