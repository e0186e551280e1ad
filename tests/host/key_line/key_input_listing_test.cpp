// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/key_input_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tonwick {
namespace {

// A machine of files: sysfs's classes and /dev, as the kernel lays them out.
class FakeMachine {
 public:
  FakeMachine() {
    // mkdtemp() fills in the X's of this writable array and returns a pointer into it, so root_
    // must copy the name before the array goes out of scope.
    char folder[] = "/tmp/tonwick-machine-XXXXXX";
    root_ = mkdtemp(folder);
  }
  ~FakeMachine() { [[maybe_unused]] const int removed = std::system(("rm -rf '" + root_ + "'").c_str()); }

  // The parent folders are made first, since fopen() creates the file but no folder. A path starts
  // with a slash, because root_ ends without one.
  void file(const std::string& path, const std::string& text) {
    folder(path.substr(0, path.find_last_of('/')));
    if (std::FILE* f = std::fopen((root_ + path).c_str(), "w")) {
      std::fputs(text.c_str(), f);
      std::fclose(f);
    }
  }
  // The target is stored as written and is not checked: a relative one is resolved from the folder
  // that holds the link, not from the root of the fake machine.
  void link(const std::string& path, const std::string& target) {
    folder(path.substr(0, path.find_last_of('/')));
    ASSERT_EQ(symlink(target.c_str(), (root_ + path).c_str()), 0) << path;
  }
  void folder(const std::string& path) {
    [[maybe_unused]] const int made = std::system(("mkdir -p '" + root_ + path + "'").c_str());
  }
  KeyInputRoots roots() const { return {root_ + "/sys/class", root_ + "/dev"}; }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

TEST(KeyInputListing, SerialPortsAndInputDevicesWithCtrlKeysThenTheTerminal) {
  FakeMachine machine;
  machine.folder("/sys/bus/usb-serial/drivers/ftdi_sio");
  machine.folder("/sys/bus/platform/drivers/serial8250");
  // Four steps up from ttyUSB0/device lead through ttyUSB0, tty and class to sys, where the bus
  // folder made above lies.
  machine.link("/sys/class/tty/ttyUSB0/device/driver", "../../../../bus/usb-serial/drivers/ftdi_sio");
  machine.link("/sys/class/tty/ttyS0/device/driver", "../../../../bus/platform/drivers/serial8250");
  machine.file("/sys/class/tty/ttyS0/type", "4\n");
  machine.link("/sys/class/tty/ttyS3/device/driver", "../../../../bus/platform/drivers/serial8250");
  machine.file("/sys/class/tty/ttyS3/type", "0\n");  // a place for a UART, none there
  machine.folder("/sys/class/tty/tty1");             // a virtual terminal, no device
  // A key adapter with both Ctrl keys (29 and 97), a mouse without keys, a keyboard with
  // Left Ctrl only; the adapter has a stable link.
  machine.file("/sys/class/input/event5/device/name", "Morse Key Adapter\n");
  // Hexadecimal 64-bit words, the highest first: 200000000 is bit 33 of the second word, so key 64
  // + 33 = 97, and 20000000 is bit 29 of the first.
  machine.file("/sys/class/input/event5/device/capabilities/key", "200000000 20000000\n");
  machine.file("/sys/class/input/event6/device/name", "Mouse\n");
  machine.file("/sys/class/input/event6/device/capabilities/key", "0\n");
  machine.file("/sys/class/input/event7/device/name", "Keyboard\n");
  machine.file("/sys/class/input/event7/device/capabilities/key", "20000000\n");
  machine.file("/sys/class/input/mouse0/device/name", "Mouse\n");
  machine.file("/dev/input/event5", "");
  machine.file("/dev/input/event7", "");
  machine.link("/dev/input/by-id/usb-Key-event-kbd", "../event5");
  const std::string dev = machine.root() + "/dev";
  // The ports come out sorted, ttyS0 before ttyUSB0 although it was made later. ttyS3, tty1,
  // event6 and mouse0 must not appear, and event5 is shown by its stable link with the plain node
  // in brackets.
  EXPECT_EQ(keyInputListing(machine.roots(), "the terminal's line"),
            "serial     " + dev + "/ttyS0 (driver serial8250)\n" +  //
                "serial     " + dev + "/ttyUSB0 (driver ftdi_sio)\n" +
                "input      " + dev + "/input/by-id/usb-Key-event-kbd (" + dev +
                "/input/event5) \"Morse Key Adapter\": readable\n" +  //
                "input      " + dev + "/input/event7 \"Keyboard\": readable\n" +
                "terminal   the terminal's line\n");
}

}  // namespace
}  // namespace tonwick
