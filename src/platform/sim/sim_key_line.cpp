// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sim/sim_key_line.h"

#include <algorithm>
#include <stdexcept>

namespace tonwick {

// Plays one script of key changes to the ports in one of two ways. When polled, raiseRts and
// readStatus first call catchUp, which replays the script up to the present into the port's lines
// and change flags. With reportsEdges_ set, raiseRts takes the key instead, and takeEdges hands
// over stamped changes until release. A Device holds just its port number and opening time and
// works on the state in SimKeyLine, which must outlive it.
class SimKeyLine::Device final : public KeyLineDevice {
 public:
  Device(SimKeyLine& line, int number) : line_(line), number_(number), openedAt_(line.clock_.now()) {}
  void raiseRts() override { line_.raiseRts(number_); }
  void release() override { line_.release(number_); }
  KeyLineStatus readStatus() override {
    // A stopped device leaves the port alone: no flag is cleared and no status read is counted.
    return stoppedReason().empty() ? line_.readStatus(number_) : KeyLineStatus{};
  }
  bool reportsEdges() const override { return line_.reportsEdges_; }
  std::vector<KeyEdge> takeEdges() override { return line_.takeEdges(number_); }
  std::string advice() const override { return port().advice; }
  std::optional<Nanos> watchedSince() const override { return line_.watchedSince_; }
  std::string stoppedReason() const override {
    const std::optional<Nanos> unplugged = port().unpluggedAt;
    // For an unplugging at 10, a device opened at 5 is gone from 10 on, while one opened at
    // exactly 10 works.
    const bool gone = unplugged && *unplugged > openedAt_ && *unplugged <= line_.clock_.now();
    return gone ? "COM" + std::to_string(number_) + ": " + port().unplugReason : std::string();
  }

 private:
  const Port& port() const { return line_.ports_[static_cast<std::size_t>(number_)]; }

  SimKeyLine& line_;
  int number_;
  Nanos openedAt_;
};

SimKeyLine::SimKeyLine(SimClock& clock) : clock_(clock) { clock_.addEventSource(*this); }

std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> SimKeyLine::openPort(int port) {
  // This check keeps the unchecked indexing of ports_ by a device's number in range.
  if (port < 1 || port > 2) throw std::invalid_argument("the simulated machine has ports 1 and 2");
  openedPorts_.push_back(port);
  const Port& state = ports_[static_cast<std::size_t>(port)];
  if (!state.refusal.empty()) return KeyLineOpenFailure{"COM" + std::to_string(port), state.refusal};
  return std::make_unique<Device>(*this, port);
}

std::optional<Nanos> SimKeyLine::nextEventAfter(Nanos now) const {
  // By time, not by what has been read: a port nobody reads (during a pause) must not
  // hold virtual time still.
  std::optional<Nanos> earliest;
  if (reportsEdges_) {
    // Handover times never fall along the script, so the first one past now is the earliest.
    for (std::size_t i = 0; i < script_.size() && !earliest; ++i) {
      if (handedOverAt(i) > now) earliest = handedOverAt(i);
    }
  } else {
    // The search needs the script sorted by time, which addChange ensures. Changes at 10, 10 and
    // 20 give 20 when now is 10.
    const auto next = std::upper_bound(script_.begin(), script_.end(), now,
                                       [](Nanos t, const KeyChange& c) { return t < c.time; });
    if (next != script_.end()) earliest = next->time;
  }
  // An unplugged adapter ends a wait for a change, as the driver's wait fails then.
  for (const Port& port : ports_) {
    if (port.unpluggedAt && *port.unpluggedAt > now && (!earliest || *port.unpluggedAt < *earliest))
      earliest = port.unpluggedAt;
  }
  return earliest;
}

Nanos SimKeyLine::handedOverAt(std::size_t i) const {
  Nanos at = 0;
  // The running maximum keeps the handovers in script order: with no delay, a change at 100 that
  // is late by 50 holds one at 120 back to 150 as well.
  for (std::size_t k = 0; k <= i; ++k) at = std::max(at, script_[k].time + edgeDelay_ + script_[k].lateBy);
  return at;
}

void SimKeyLine::keyDownAt(Nanos time, KeyContact contact, Nanos lateBy) {
  addChange(time, contact, true, lateBy);
}

void SimKeyLine::keyUpAt(Nanos time, KeyContact contact, Nanos lateBy) {
  addChange(time, contact, false, lateBy);
}

void SimKeyLine::addChange(Nanos time, KeyContact contact, bool down, Nanos lateBy) {
  // Equal times are accepted and keep the order in which they were scripted.
  if (!script_.empty() && time < script_.back().time) throw std::invalid_argument("key changes out of order");
  script_.push_back({time, contact, down, lateBy});
}

void SimKeyLine::refusePort(int port, std::string reason) {
  ports_.at(static_cast<std::size_t>(port)).refusal = std::move(reason);
}

void SimKeyLine::setAdvice(int port, std::string advice) {
  ports_.at(static_cast<std::size_t>(port)).advice = std::move(advice);
}

void SimKeyLine::unplugAt(Nanos time, int port, std::string reason) {
  Port& state = ports_.at(static_cast<std::size_t>(port));
  state.unpluggedAt = time;
  state.unplugReason = std::move(reason);
}

void SimKeyLine::catchUp(Port& port, int number) {
  auto follow = [&port, number, this] {
    for (std::size_t c = 0; c < port.lines.size(); ++c) {
      Line& line = port.lines[c];
      const bool on = port.closed[c] && port.rtsOn && number == wiredPort_;
      // The flag is only set here, never cleared, so a transition that is undone later still shows
      // at the next read.
      if (on != line.on) line.changed = true;
      line.on = on;
    }
  };
  while (port.applied < script_.size() && script_[port.applied].time <= clock_.now()) {
    const KeyChange& change = script_[port.applied++];
    port.closed[static_cast<std::size_t>(change.contact)] = change.down;
    // Following after each change, not once at the end, keeps short presses: down at 10 and up at
    // 12, read at 20, leaves the line off but changed.
    follow();
  }
  // Picks up a change of RTS or of the wiring even when no script entry was due.
  follow();
}

void SimKeyLine::raiseRts(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  if (reportsEdges_) {
    ++port.rtsRaises;
    takeKey(port, number);
    return;
  }
  // Changes from before the raise are applied while RTS is as it was. The second catchUp then
  // turns the line on for a contact already closed, and that counts as a transition.
  catchUp(port, number);
  ++port.rtsRaises;
  port.rtsOn = true;
  catchUp(port, number);
}

void SimKeyLine::release(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  ++port.releases;
  // A serial port keeps RTS up; a source of events is no longer read.
  port.taken = false;
}

std::vector<KeyEdge> SimKeyLine::takeEdges(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  std::vector<KeyEdge> edges = std::move(port.downAtTake);
  port.downAtTake.clear();
  // Contacts found closed at the take are still returned after a release; scripted changes are
  // not.
  if (!port.taken || number != wiredPort_) return edges;
  while (port.delivered < script_.size() && handedOverAt(port.delivered) <= clock_.now()) {
    const KeyChange& change = script_[port.delivered++];
    // The stamp is the time of the change, not of the handover: with a delay of 30, a change at
    // 100 is handed over at 130 and stamped 100.
    edges.push_back({change.time, change.contact, change.down});
  }
  if (!edges.empty()) changeReadTimes_.push_back(clock_.now());
  return edges;
}

void SimKeyLine::takeKey(Port& port, int number) {
  port.taken = true;
  // What happened before the take is not told; a key down at it is, as a change then.
  std::array<bool, 2> closed{};
  // Every take replays the script from its start to find which contacts are closed. A change not
  // handed over yet is left for takeEdges: with a delay of 30, a key down at 100 and taken at 120
  // comes at 130.
  port.delivered = 0;
  while (port.delivered < script_.size() && handedOverAt(port.delivered) <= clock_.now()) {
    closed[static_cast<std::size_t>(script_[port.delivered].contact)] = script_[port.delivered].down;
    ++port.delivered;
  }
  port.downAtTake.clear();
  for (std::size_t c = 0; c < closed.size(); ++c) {
    if (closed[c] && number == wiredPort_)
      port.downAtTake.push_back({clock_.now(), static_cast<KeyContact>(c), true});
  }
}

KeyLineStatus SimKeyLine::readStatus(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  catchUp(port, number);
  ++port.statusReads;
  Line& cts = port.lines[static_cast<std::size_t>(KeyContact::Cts)];
  Line& dsr = port.lines[static_cast<std::size_t>(KeyContact::Dsr)];
  const KeyLineStatus status{cts.changed, cts.on, dsr.changed, dsr.on};
  if (status.changed()) changeReadTimes_.push_back(clock_.now());
  // Cleared after the copy into status, so each transition is reported by one read only.
  cts.changed = false;
  dsr.changed = false;
  return status;
}

}  // namespace tonwick
