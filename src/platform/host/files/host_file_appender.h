// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/devices.h"

namespace tonwick {

// Appends to a host file, created with mode 0644 (less the umask) when it is missing. The
// program's text is code page 437; the file gets UTF-8, as every other text on the host.
// Anything but a regular file (a named pipe, a device) is refused without waiting, and a
// write that fails part-way (a full disk) cuts the file back to where it ended.
class HostFileAppender final : public FileAppender {
 public:
  std::string append(const std::string& name, std::string_view header, std::string_view text) override;
};

// The local date and time of the host.
class HostCalendar final : public Calendar {
 public:
  LocalDateTime now() override;
};

}  // namespace tonwick
