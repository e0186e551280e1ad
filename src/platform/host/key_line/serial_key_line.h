// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/devices.h"
#include "platform/key_line.h"
#include "platform/key_line/cts_change_tracker.h"

namespace tonwick {

// The modem-line requests on an open serial descriptor. The real ones are ioctl(2); the
// seam lets the change detection be tested without a serial port. Each answers 0 or the
// errno of the failure.
class ModemLineCalls {
 public:
  virtual ~ModemLineCalls() = default;
  // TIOCMBIC / TIOCMBIS / TIOCMGET with TIOCM_* bits.
  virtual int clearModemBits(int descriptor, int bits) = 0;
  virtual int setModemBits(int descriptor, int bits) = 0;
  virtual int getModemBits(int descriptor, int& bits) = 0;
  // TIOCGICOUNT: how many CTS transitions the driver has counted.
  virtual int getCtsTransitions(int descriptor, long& transitions) = 0;
  // TIOCMIWAIT: blocks until CTS or DSR changes; EINTR when a signal ends the wait.
  virtual int waitForCtsChange(int descriptor) = 0;
};

ModemLineCalls& systemModemLineCalls();

// One opened serial port as the hand key's line. CTS changes come from the driver's
// transition counter together with the state where it keeps one, so a press and release
// between two reads is still a change; otherwise from the state compared with the last
// read (CtsChangeTracker). DSR, a paddle's second contact, is read from its state. Where
// the driver can block until a change, a helper thread does so and wakes the clock at once.
class SerialKeyLine final : public KeyLineDevice {
 public:
  // Takes over an open descriptor. Fails, closing it, when the device has no modem lines.
  static std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> attach(
      int descriptor, std::string deviceName, ModemLineCalls& calls, Clock& clock, std::string advice);
  ~SerialKeyLine() override;

  void raiseRts() override;
  KeyLineStatus readStatus() override;
  std::string advice() const override { return advice_; }
  // Set by the first status read that fails (EIO, ENODEV: the adapter unplugged).
  std::string stoppedReason() const override { return stoppedReason_; }
  // While the helper thread is in the driver's wait for changes, since it went in.
  std::optional<Nanos> watchedSince() const override;

  // Whether the driver counts CTS transitions (else states are compared).
  bool countsTransitions() const { return countsTransitions_; }

 private:
  SerialKeyLine(int descriptor, std::string deviceName, ModemLineCalls& calls, Clock& clock,
                std::string advice);
  void watchForChanges();
  void stopWatching();

  int descriptor_;
  std::string deviceName_;
  ModemLineCalls& calls_;
  Clock& clock_;
  std::string advice_;
  std::string stoppedReason_;
  bool countsTransitions_ = false;
  std::optional<CtsChangeTracker> changes_;
  std::optional<bool> lastDsrOn_;  // none before the first read
  std::atomic<bool> stopping_{false};
  // When the helper last went into its wait; NOT_WATCHING while it is out of it, or for good
  // once the driver has refused the wait.
  static constexpr Nanos NOT_WATCHING = -1;
  std::atomic<Nanos> watchedSince_{NOT_WATCHING};
  std::atomic<bool> watcherDone_{false};
  std::thread watcher_;
};

// The advice for an FTDI USB adapter whose latency timer holds CTS changes back for more
// than a millisecond, or the empty text. sysfsRoot holds one folder per USB serial tty.
std::string usbLatencyAdvice(const std::string& deviceName,
                             const std::string& sysfsRoot = "/sys/bus/usb-serial/devices");

// Ports 1 and 2 as host serial devices (by default /dev/ttyS0 and /dev/ttyS1).
class SerialKeyLines final : public KeyLines {
 public:
  SerialKeyLines(std::string port1Device, std::string port2Device, Clock& clock,
                 ModemLineCalls& calls = systemModemLineCalls());

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) override;

 private:
  std::string port1Device_;
  std::string port2Device_;
  Clock& clock_;
  ModemLineCalls& calls_;
};

}  // namespace tonwick
