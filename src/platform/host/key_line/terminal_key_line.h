// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "platform/host/terminal/key_event_terminal.h"
#include "platform/key_line.h"
#include "platform/key_line/ctrl_key_contacts.h"

namespace tonwick {

// The terminal's own Ctrl keys as the hand key, through the kitty keyboard protocol's
// press and release events: Left Ctrl is the straight key or the dit contact, Right Ctrl
// the dah contact; with a straight key either Ctrl is the key. The protocol's flags are
// pushed only while the hand-key loop runs. A change is timed when the terminal's input
// is read, which wakes the program at once.
class TerminalKeyLine final : public KeyLineDevice {
 public:
  TerminalKeyLine(KeyEventTerminal& terminal, bool eitherCtrlIsTheKey);

  void raiseRts() override;
  void release() override;
  bool reportsEdges() const override { return true; }
  std::vector<KeyEdge> takeEdges() override;
  // An event that arrives during a wait wakes it.
  std::optional<Nanos> watchedSince() const override { return WATCHED_ALWAYS; }

 private:
  KeyEventTerminal& terminal_;
  CtrlKeyContacts contacts_;
};

// The terminal as the one key source of both port numbers. Opening it asks the terminal
// whether it reports key releases; one that does not is refused with a notice that says
// what works instead, and asked again at the next hand-key practice.
class TerminalKeyLines final : public KeyLines {
 public:
  TerminalKeyLines(KeyEventTerminal& terminal, bool eitherCtrlIsTheKey)
      : terminal_(terminal), eitherCtrlIsTheKey_(eitherCtrlIsTheKey) {}

  std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> openPort(int port) override;

 private:
  KeyEventTerminal& terminal_;
  bool eitherCtrlIsTheKey_;
};

// The line a terminal without key releases gets.
inline constexpr const char* NO_KEY_RELEASES_NOTICE =
    "This terminal does not report key releases: use a terminal with the kitty keyboard protocol, or "
    "--key-input with the adapter's input device";

}  // namespace tonwick
