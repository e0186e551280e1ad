// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/platform.h"

namespace tonwick {

// Wires the services in declaration order: keyboard comes before the services that take it, and
// tone before console; display, keys, clock, audio and files must be non-null.
Platform::Platform(const Devices& devices)
    : keyboard(*devices.keys, *devices.clock),
      tone(*devices.clock, *devices.audio, keyboard),
      console(keyboard, *devices.display, tone),
      files(*devices.files, keyboard),
      clock(*devices.clock, keyboard),
      random(keyboard),
      keyLine(devices.keyLines, *devices.clock, keyboard),
      appender(devices.appender),
      calendar(devices.calendar) {}

}  // namespace tonwick
