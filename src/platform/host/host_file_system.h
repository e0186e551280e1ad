#pragma once

#include <optional>
#include <string>

#include "platform/devices.h"

namespace tonwick {

// Files of the host, opened read-only with POSIX calls. Names follow host rules; a plain
// name (no '/') that does not exist as written is also looked for in the current
// directory without regard to case, so the program's upper-case default names find
// lower-case files. A plain name found in neither way is then looked for, the same two
// ways, in the data folder, when one is given: an installed program finds its shipped
// weights file and sample texts from any folder, while a file of the current folder
// always comes first.
class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(std::optional<std::string> dataFolder = std::nullopt);

  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string& name) override;

 private:
  std::optional<std::string> dataFolder_;
};

}  // namespace tonwick
