#pragma once

#include "platform/devices.h"
#include "platform/host/host_clock.h"

namespace tonwick {

// Files of the host, opened read-only with POSIX calls. Names follow host rules; a plain
// name (no '/') that does not exist as written is also looked for in the current
// directory without regard to case, so the program's upper-case default names find
// lower-case files. Names arrive as code page 437 and are opened by their UTF-8 form.
//
// Nothing here blocks: a named pipe, a terminal or any file that is not a regular file
// is opened and read without waiting, and its data is waited for on the clock, together
// with the keyboard.
class HostFileSystem final : public FileSystem {
 public:
  explicit HostFileSystem(HostClock& clock) : clock_(clock) {}

  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string& name) override;

 private:
  HostClock& clock_;
};

}  // namespace tonwick
