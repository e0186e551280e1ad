// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/host/terminal/escape_sequence_reading.h"
#include "platform/time/fast_tick.h"

namespace tonwick {

// The kitty keyboard protocol's sequences as the trainer sends them: the query for the
// flags in force, the primary device attributes request that every terminal answers (so
// that one without the protocol is known at once), and the push and pop of flags 2 (key
// press, repeat and release events) and 8 (every key as an escape code, so that a Ctrl
// alone is reported).
inline constexpr const char* KITTY_QUERY = "\033[?u";
inline constexpr const char* DEVICE_ATTRIBUTES_REQUEST = "\033[c";
inline constexpr const char* KITTY_PUSH = "\033[>10u";
inline constexpr const char* KITTY_POP = "\033[<u";
inline constexpr int KITTY_REPORT_EVENT_TYPES = 2;

// What the terminal tells of its key press and release events.
enum class KeyEventSupport {
  Reported,    // the kitty keyboard protocol, with event types once its flags are pushed
  NoProtocol,  // no answer to the protocol's query
  NoReleases,  // the protocol, but no event types (a multiplexer that drops releases)
};

// A Ctrl press or release with the time it was read.
struct StampedCtrlEvent {
  Nanos at = 0;
  CtrlKeyEvent event;
};

// The terminal as a source of key press and release events: what the terminal's key line
// needs of it. The terminal backend implements it; abstract so that the key line can be
// tested without a terminal.
class KeyEventTerminal {
 public:
  virtual ~KeyEventTerminal() = default;
  // Asks the terminal (CSI ? u, then CSI c, which every terminal answers) and, where it
  // speaks the protocol, whether it reports event types once the flags are pushed. Waits
  // for the answers, a second at most.
  virtual KeyEventSupport probeKeyEvents() = 0;
  // Flags 2 and 8 on (CSI > 10 u): event types, every key as an escape code; off again
  // (CSI < u). Every way out of the program pops what was pushed.
  virtual void pushKeyEvents() = 0;
  virtual void popKeyEvents() = 0;
  // The Ctrl events the terminal has sent since the last call, oldest first.
  virtual std::vector<StampedCtrlEvent> takeCtrlEvents() = 0;
};

}  // namespace tonwick
