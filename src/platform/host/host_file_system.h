#pragma once

#include "platform/devices.h"

namespace tonwick {

// Files of the host, opened read-only with POSIX calls. Names follow host rules; a plain
// name (no '/') that does not exist as written is also looked for in the current
// directory without regard to case, so the program's upper-case default names find
// lower-case files.
class HostFileSystem final : public FileSystem {
 public:
  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string& name) override;
};

}  // namespace tonwick
