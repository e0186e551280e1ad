#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "platform/devices.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"

namespace tonwick {

// The hand key's serial port as the program uses it. Every entry begins with a step
// boundary. A port once opened stays open for the rest of the program, so RTS stays up
// between runs as it would on a port that is never touched again.
class KeyLineService {
 public:
  // The longest a status read waits for something to happen: the hand-key loop polls,
  // and this keeps it from spinning while it still reacts within a millisecond.
  static constexpr Nanos IDLE_WAIT = 1'000'000;
  // Without a port nothing can change: only a key, which ends any wait at once, matters.
  static constexpr Nanos NO_LINE_WAIT = 1'000'000'000;

  // lines may be null on a platform without serial ports: every open then fails.
  KeyLineService(KeyLines* lines, Clock& clock, Keyboard& keyboard);
  KeyLineService(const KeyLineService&) = delete;
  KeyLineService& operator=(const KeyLineService&) = delete;

  // Makes port 1 or 2 the key line. Answers the line the user should see: why the port
  // could not be opened, or advice about it; the empty text when there is nothing to say.
  // Without an open port the loop still runs; its reads then never report a change and
  // wait up to NO_LINE_WAIT.
  std::string selectPort(int port);
  // RTS on, DTR off, on the selected port.
  void raiseRts();
  // The CTS and DSR states and their changes since the previous read. When nothing has
  // changed it first waits up to IDLE_WAIT (or longestWait, when that is shorter: a
  // keyer's next element is due) for a change, a key or a wake-up, and reads again.
  KeyLineStatus readStatus(std::optional<Nanos> longestWait = std::nullopt);

 private:
  KeyLines* lines_;
  Clock& clock_;
  Keyboard& keyboard_;
  std::array<std::unique_ptr<KeyLineDevice>, 3> open_;  // index 1 and 2
  KeyLineDevice* selected_ = nullptr;
};

}  // namespace tonwick
