// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/devices.h"
#include "platform/host/time/host_clock.h"

namespace tonwick {

// Files of the host, opened read-only with POSIX calls. Names follow host rules; a plain
// name (no '/') that does not exist as written is also looked for in the current
// directory without regard to case, so the program's upper-case default names find
// lower-case files. A plain name found in neither way is then looked for, the same two
// ways, in the data folder, when one is given: an installed program finds its shipped
// weights file and sample texts from any folder, while a file of the current folder
// always comes first. Names arrive as code page 437 and are opened by their UTF-8 form.
//
// Nothing here blocks: a named pipe, a terminal or any file that is not a regular file
// is opened and read without waiting, and its data is waited for on the clock, together
// with the keyboard.
class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(HostClock& clock, std::optional<std::string> dataFolder = std::nullopt);

  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string& name) override;

 private:
  HostClock& clock_;
  std::optional<std::string> dataFolder_;
};

}  // namespace tonwick
