// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_line.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// Serial ports with a hand key played by a script at virtual times. A closed contact
// joins RTS to CTS or DSR of the port the key is wired to, so the line is on while the
// contact is closed and RTS is up. Each port keeps change flags like a UART's modem status
// register: set by every transition of the line, cleared by the status read that reports it.
// Virtual time ends a wait at a scripted change, so by default the ports say that they
// wake the clock.
class SimKeyLine final : public KeyLines, public SimEventSource {
 public:
  explicit SimKeyLine(SimClock& clock);

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) override;
  std::optional<Nanos> nextEventAfter(Nanos now) const override;

  // The key goes down or up at a virtual time; changes must be scripted in time order.
  // Several at one time all fall between two reads.
  // As a source of stamped changes, lateBy hands this change over that much later still
  // (and those after it no earlier), as a program busy for a moment reads it.
  void keyDownAt(Nanos time, KeyContact contact = KeyContact::Cts, Nanos lateBy = 0);
  void keyUpAt(Nanos time, KeyContact contact = KeyContact::Cts, Nanos lateBy = 0);
  void wireToPort(int port) { wiredPort_ = port; }
  // Opening the port fails with this reason.
  void refusePort(int port, std::string reason);
  void setAdvice(int port, std::string advice);
  // The port's adapter is pulled out at a virtual time and plugged in again at once: a
  // device opened before then stops answering with the reason; one opened later works.
  void unplugAt(Nanos time, int port, std::string reason);
  // Whether the ports wake the clock at every change, as a serial port with a working
  // helper thread does (the default, its helper in its wait since the start); else the
  // program must poll them. setWatchedSince: the helper went back into its wait then, or is
  // out of it (none).
  void setWakesOnChange(bool wakes) {
    watchedSince_ = wakes ? std::optional<Nanos>(WATCHED_ALWAYS) : std::nullopt;
  }
  void setWatchedSince(std::optional<Nanos> since) { watchedSince_ = since; }
  // The ports become a source of stamped changes (the terminal's key events, an input
  // device's): each scripted change is handed over as an event stamped with its time,
  // `delay` after it happened, and the key is read only while it is taken (from
  // raiseRts to release). A key that is down when it is taken is handed over then.
  void reportEdges(Nanos delay = 0) {
    reportsEdges_ = true;
    edgeDelay_ = delay;
  }

  // What the program did to the ports, for tests to check.
  const std::vector<int>& openedPorts() const { return openedPorts_; }
  int rtsRaises(int port) const { return ports_.at(static_cast<std::size_t>(port)).rtsRaises; }
  int statusReads(int port) const { return ports_.at(static_cast<std::size_t>(port)).statusReads; }
  int releases(int port) const { return ports_.at(static_cast<std::size_t>(port)).releases; }
  // As a source of stamped changes: whether the key is taken now (between raiseRts and
  // release).
  bool taken(int port) const { return ports_.at(static_cast<std::size_t>(port)).taken; }
  // The times of the status reads that reported a change.
  const std::vector<Nanos>& changeReadTimes() const { return changeReadTimes_; }

 private:
  class Device;
  struct KeyChange {
    Nanos time;
    KeyContact contact;
    bool down;
    Nanos lateBy;
  };
  // When change i is handed over as an event.
  Nanos handedOverAt(std::size_t i) const;
  // One input line of a port with its change flag.
  struct Line {
    bool on = false;
    bool changed = false;
  };
  struct Port {
    bool rtsOn = false;
    bool taken = false;  // a source of events, between raiseRts and release
    std::array<Line, 2> lines{};   // by KeyContact
    std::array<bool, 2> closed{};  // the contacts as the script has them so far
    std::size_t applied = 0;       // script entries this port has seen
    int rtsRaises = 0;
    int statusReads = 0;
    int releases = 0;
    std::size_t delivered = 0;        // script entries handed over as events
    std::vector<KeyEdge> downAtTake;  // the contacts found closed when the key was taken
    std::string refusal;
    std::string advice;
    std::optional<Nanos> unpluggedAt;
    std::string unplugReason;
  };

  void addChange(Nanos time, KeyContact contact, bool down, Nanos lateBy);
  // Brings the port's lines and change flags up to the present virtual time.
  void catchUp(Port& port, int number);
  void raiseRts(int number);
  void release(int number);
  void takeKey(Port& port, int number);
  KeyLineStatus readStatus(int number);
  std::vector<KeyEdge> takeEdges(int number);

  SimClock& clock_;
  std::vector<KeyChange> script_;
  std::array<Port, 3> ports_{};  // index 1 and 2
  int wiredPort_ = 1;
  std::optional<Nanos> watchedSince_ = WATCHED_ALWAYS;
  bool reportsEdges_ = false;
  Nanos edgeDelay_ = 0;
  std::vector<int> openedPorts_;
  std::vector<Nanos> changeReadTimes_;
};

}  // namespace tonwick
