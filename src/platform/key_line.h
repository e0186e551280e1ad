#pragma once

// The serial port a hand key is wired to: the key closes a contact between the port's RTS
// output and its CTS input, so CTS is on exactly while the key is down. A paddle's second
// contact closes RTS to DSR. Host and simulated backends implement these; the program
// reaches them through KeyLineService.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/time/fast_tick.h"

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

// What watchedSince() answers for a line whose every change wakes the clock itself.
inline constexpr Nanos WATCHED_ALWAYS = std::numeric_limits<Nanos>::min() / 2;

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
  // Since when a change of the lines wakes the clock at once (a helper thread blocked in
  // the driver's wait for modem-line changes since then), so that waiting for one need not
  // poll; none where changes must be polled for, or while the helper is between two waits.
  virtual std::optional<Nanos> watchedSince() const { return std::nullopt; }
  // A line the user should see about this port (a USB adapter that reports late), or the
  // empty text.
  virtual std::string advice() const { return {}; }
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
