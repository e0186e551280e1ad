#pragma once

// The serial port a hand key is wired to: the key closes a contact between the port's RTS
// output and its CTS input, so CTS is on exactly while the key is down. A paddle's second
// contact closes RTS to DSR. Host and simulated backends implement these; the program
// reaches them through KeyLineService.

#include <memory>
#include <string>
#include <variant>

namespace tonwick {

// What one status read yields.
struct KeyLineStatus {
  // CTS changed since the previous read, even when it has gone back to its former state in
  // between (a quick press and release); the read clears it.
  bool ctsChanged = false;
  bool ctsOn = false;
  // The same for DSR, a paddle's dah contact.
  bool dsrChanged = false;
  bool dsrOn = false;

  bool changed() const { return ctsChanged || dsrChanged; }
  bool operator==(const KeyLineStatus&) const = default;
};

// One opened serial port. Not copyable: it owns the device.
class KeyLineDevice {
 public:
  KeyLineDevice() = default;
  KeyLineDevice(const KeyLineDevice&) = delete;
  KeyLineDevice& operator=(const KeyLineDevice&) = delete;
  virtual ~KeyLineDevice() = default;

  // The modem control value 2: RTS on; DTR (and loop-back) off.
  virtual void raiseRts() = 0;
  virtual KeyLineStatus readStatus() = 0;
  // Whether a CTS change wakes the clock at once (a helper thread blocked in the driver's
  // wait for modem-line changes), so that waiting for one need not poll.
  virtual bool wakesOnChange() const { return false; }
  // A line the user should see about this port (a USB adapter that reports late), or the
  // empty text.
  virtual std::string advice() const { return {}; }
  // Empty while the port answers; once its requests have failed (a USB adapter unplugged),
  // why, naming the device. Its reads then report every line off.
  virtual std::string stoppedReason() const { return {}; }
};

// Why a port could not be opened, in words for the user.
struct KeyLineOpenFailure {
  std::string deviceName;  // such as "/dev/ttyS0"
  std::string reason;      // such as "No such file or directory"
};

// The serial ports of the machine: port 1 and port 2.
class KeyLines {
 public:
  virtual ~KeyLines() = default;
  // Opens the port without changing its line settings.
  virtual std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) = 0;
};

}  // namespace tonwick
