// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Where the hand key is read: one interface for every source the key can come from. The
// classic one is a serial port: the key closes a contact between the port's RTS output and
// its CTS input, so CTS is on exactly while the key is down; a paddle's second contact
// closes RTS to DSR. The other sources (the terminal's key events, a USB key adapter's
// input events) report their two keys as those two contacts: Left Ctrl as CTS, the straight
// key or the dit contact, Right Ctrl as DSR, the dah contact. Host and simulated backends
// implement these; the program reaches them through KeyLineService.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/time/fast_tick.h"

namespace tonwick {

// The two contacts a key can close: a straight key or a paddle's dit side (CTS), a
// paddle's dah side (DSR).
enum class KeyContact { Cts, Dsr };

// One change of a source that reports changes as events with their times.
struct KeyEdge {
  Nanos at = 0;  // when it happened, on the program's clock
  KeyContact contact = KeyContact::Cts;
  bool closed = false;

  bool operator==(const KeyEdge&) const = default;
};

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

// One opened key source. Not copyable: it owns the device.
class KeyLineDevice {
 public:
  KeyLineDevice() = default;
  KeyLineDevice(const KeyLineDevice&) = delete;
  KeyLineDevice& operator=(const KeyLineDevice&) = delete;
  virtual ~KeyLineDevice() = default;

  // The hand-key loop begins. On a serial port the modem control value 2: RTS on; DTR
  // (and loop-back) off. Other sources take the key for the program here (the terminal's
  // key events switched on, the input device grabbed).
  virtual void raiseRts() = 0;
  // The hand-key loop has ended, by any way out: what raiseRts took is given back. A serial
  // port keeps RTS up, as a port that is never touched again would.
  virtual void release() {}
  // The lines as they are, for a source of lines (a serial port).
  virtual KeyLineStatus readStatus() { return {}; }
  // Sources that know each change as an event with its time hand the changes over here
  // instead, oldest first, and are never asked for readStatus().
  virtual bool reportsEdges() const { return false; }
  virtual std::vector<KeyEdge> takeEdges() { return {}; }
  // Since when a change of the lines wakes the clock at once (a helper thread blocked in
  // the driver's wait for modem-line changes since then), so that waiting for one need not
  // poll; none where changes must be polled for, or while the helper is between two waits.
  virtual std::optional<Nanos> watchedSince() const { return std::nullopt; }
  // A line the user should see about this port (a USB adapter that reports late), or the
  // empty text.
  virtual std::string advice() const { return {}; }
  // Empty while the port answers; once its requests have failed (a USB adapter unplugged),
  // why, naming the device. Its reads then report every line off.
  virtual std::string stoppedReason() const { return {}; }
};

// Why a port could not be opened, in words for the user.
struct KeyLineOpenFailure {
  KeyLineOpenFailure(std::string device, std::string why, std::string line = {})
      : deviceName(std::move(device)), reason(std::move(why)), notice(std::move(line)) {}

  std::string deviceName;  // such as "/dev/ttyS0"
  std::string reason;      // such as "No such file or directory"
  // The whole line the user sees, where the source says more than a port's name and
  // reason (what to do about it); empty for the usual "Cannot open key port ...".
  std::string notice;
};

// The key sources of the machine: serial ports 1 and 2, or one other source that serves
// both port numbers.
class KeyLines {
 public:
  virtual ~KeyLines() = default;
  // Opens the port without changing its line settings.
  virtual std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) = 0;
};

}  // namespace tonwick
