#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "platform/key_line.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// Serial ports with a hand key played by a script at virtual times. The key closes the
// contact between RTS and CTS of the port it is wired to, so CTS is on while the key is
// down and RTS is up. Each port keeps a change flag like a UART's modem status register:
// set by every CTS transition, cleared by the status read that reports it. Virtual time
// ends a wait at a scripted change, so by default the ports say that they wake the clock.
class SimKeyLine final : public KeyLines, public SimEventSource {
 public:
  explicit SimKeyLine(SimClock& clock);

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) override;
  std::optional<Nanos> nextEventAfter(Nanos now) const override;

  // The key goes down or up at a virtual time; changes must be scripted in time order.
  // Several at one time all fall between two reads.
  void keyDownAt(Nanos time);
  void keyUpAt(Nanos time);
  void wireToPort(int port) { wiredPort_ = port; }
  // Opening the port fails with this reason.
  void refusePort(int port, std::string reason);
  void setAdvice(int port, std::string advice);
  // Whether the ports wake the clock at every change, as a serial port with a working
  // helper thread does (the default); else the program must poll them.
  void setWakesOnChange(bool wakes) { wakesOnChange_ = wakes; }

  // What the program did to the ports, for tests to check.
  const std::vector<int>& openedPorts() const { return openedPorts_; }
  int rtsRaises(int port) const { return ports_.at(static_cast<std::size_t>(port)).rtsRaises; }
  int statusReads(int port) const { return ports_.at(static_cast<std::size_t>(port)).statusReads; }
  // The times of the status reads that reported a change.
  const std::vector<Nanos>& changeReadTimes() const { return changeReadTimes_; }

 private:
  class Device;
  struct KeyChange {
    Nanos time;
    bool down;
  };
  struct Port {
    bool rtsOn = false;
    bool ctsOn = false;
    bool changed = false;
    std::size_t applied = 0;  // script entries this port has seen
    int rtsRaises = 0;
    int statusReads = 0;
    std::string refusal;
    std::string advice;
  };

  // Brings the port's CTS and change flag up to the present virtual time.
  void catchUp(Port& port, int number);
  void raiseRts(int number);
  KeyLineStatus readStatus(int number);

  SimClock& clock_;
  std::vector<KeyChange> script_;
  std::array<Port, 3> ports_{};  // index 1 and 2
  int wiredPort_ = 1;
  bool wakesOnChange_ = true;
  std::vector<int> openedPorts_;
  std::vector<Nanos> changeReadTimes_;
};

}  // namespace tonwick
