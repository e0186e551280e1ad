// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace tonwick {

// Where the listing looks: sysfs's device classes and the device folder (other roots in
// tests).
struct KeyInputRoots {
  std::string sysClass = "/sys/class";
  std::string dev = "/dev";
};

// What --key-input can take on this machine, one a line: the serial ports with their
// driver, the input devices that have a Ctrl key with their name, their stable by-id path
// where there is one and whether this user may read them (and if not, why), and last the
// given line about the terminal.
std::string keyInputListing(const KeyInputRoots& roots, const std::string& terminalLine);

}  // namespace tonwick
