#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/key_line.h"
#include "platform/sim/sim_clock.h"

namespace tonwick {

// The two contacts a key can close on a port: a straight key or a paddle's dit side
// between RTS and CTS, a paddle's dah side between RTS and DSR.
enum class KeyContact { Cts, Dsr };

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
  void keyDownAt(Nanos time, KeyContact contact = KeyContact::Cts);
  void keyUpAt(Nanos time, KeyContact contact = KeyContact::Cts);
  void wireToPort(int port) { wiredPort_ = port; }
  // Opening the port fails with this reason.
  void refusePort(int port, std::string reason);
  void setAdvice(int port, std::string advice);
  // The port's adapter is pulled out at a virtual time and plugged in again at once: a
  // device opened before then stops answering with the reason; one opened later works.
  void unplugAt(Nanos time, int port, std::string reason);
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
    KeyContact contact;
    bool down;
  };
  // One input line of a port with its change flag.
  struct Line {
    bool on = false;
    bool changed = false;
  };
  struct Port {
    bool rtsOn = false;
    std::array<Line, 2> lines{};   // by KeyContact
    std::array<bool, 2> closed{};  // the contacts as the script has them so far
    std::size_t applied = 0;       // script entries this port has seen
    int rtsRaises = 0;
    int statusReads = 0;
    std::string refusal;
    std::string advice;
    std::optional<Nanos> unpluggedAt;
    std::string unplugReason;
  };

  void addChange(Nanos time, KeyContact contact, bool down);
  // Brings the port's lines and change flags up to the present virtual time.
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
