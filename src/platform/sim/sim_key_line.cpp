#include "platform/sim/sim_key_line.h"

#include <algorithm>
#include <stdexcept>

namespace tonwick {

class SimKeyLine::Device final : public KeyLineDevice {
 public:
  Device(SimKeyLine& line, int number) : line_(line), number_(number) {}
  void raiseRts() override { line_.raiseRts(number_); }
  KeyLineStatus readStatus() override { return line_.readStatus(number_); }
  std::string advice() const override { return line_.ports_[static_cast<std::size_t>(number_)].advice; }
  bool wakesOnChange() const override { return line_.wakesOnChange_; }

 private:
  SimKeyLine& line_;
  int number_;
};

SimKeyLine::SimKeyLine(SimClock& clock) : clock_(clock) { clock_.addEventSource(*this); }

std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> SimKeyLine::openPort(int port) {
  if (port < 1 || port > 2) throw std::invalid_argument("the simulated machine has ports 1 and 2");
  openedPorts_.push_back(port);
  const Port& state = ports_[static_cast<std::size_t>(port)];
  if (!state.refusal.empty()) return KeyLineOpenFailure{"COM" + std::to_string(port), state.refusal};
  return std::make_unique<Device>(*this, port);
}

std::optional<Nanos> SimKeyLine::nextEventAfter(Nanos now) const {
  // By time, not by what has been read: a port nobody reads (during a pause) must not
  // hold virtual time still.
  const auto next = std::upper_bound(script_.begin(), script_.end(), now,
                                     [](Nanos t, const KeyChange& c) { return t < c.time; });
  if (next == script_.end()) return std::nullopt;
  return next->time;
}

void SimKeyLine::keyDownAt(Nanos time) {
  if (!script_.empty() && time < script_.back().time) throw std::invalid_argument("key changes out of order");
  script_.push_back({time, true});
}

void SimKeyLine::keyUpAt(Nanos time) {
  if (!script_.empty() && time < script_.back().time) throw std::invalid_argument("key changes out of order");
  script_.push_back({time, false});
}

void SimKeyLine::refusePort(int port, std::string reason) {
  ports_.at(static_cast<std::size_t>(port)).refusal = std::move(reason);
}

void SimKeyLine::setAdvice(int port, std::string advice) {
  ports_.at(static_cast<std::size_t>(port)).advice = std::move(advice);
}

void SimKeyLine::catchUp(Port& port, int number) {
  bool keyDown = port.applied > 0 && script_[port.applied - 1].down;
  auto setCts = [&port](bool on) {
    if (on != port.ctsOn) port.changed = true;
    port.ctsOn = on;
  };
  while (port.applied < script_.size() && script_[port.applied].time <= clock_.now()) {
    keyDown = script_[port.applied].down;
    ++port.applied;
    setCts(keyDown && port.rtsOn && number == wiredPort_);
  }
  setCts(keyDown && port.rtsOn && number == wiredPort_);
}

void SimKeyLine::raiseRts(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  catchUp(port, number);
  ++port.rtsRaises;
  port.rtsOn = true;
  catchUp(port, number);
}

KeyLineStatus SimKeyLine::readStatus(int number) {
  Port& port = ports_[static_cast<std::size_t>(number)];
  catchUp(port, number);
  ++port.statusReads;
  const KeyLineStatus status{port.changed, port.ctsOn};
  if (port.changed) changeReadTimes_.push_back(clock_.now());
  port.changed = false;
  return status;
}

}  // namespace tonwick
