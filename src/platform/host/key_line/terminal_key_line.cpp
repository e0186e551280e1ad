// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/terminal_key_line.h"

namespace tonwick {

TerminalKeyLine::TerminalKeyLine(KeyEventTerminal& terminal, bool eitherCtrlIsTheKey)
    : terminal_(terminal), contacts_(eitherCtrlIsTheKey) {}

void TerminalKeyLine::raiseRts() {
  terminal_.pushKeyEvents();
  // The terminal tells of changes only; a Ctrl held as the loop starts is heard from its
  // next press.
  terminal_.takeCtrlEvents();
  contacts_.reset();
}

void TerminalKeyLine::release() { terminal_.popKeyEvents(); }

std::vector<KeyEdge> TerminalKeyLine::takeEdges() {
  std::vector<KeyEdge> edges;
  for (const StampedCtrlEvent& stamped : terminal_.takeCtrlEvents()) {
    if (const auto edge = contacts_.change(stamped.event.right, stamped.event.pressed, stamped.at))
      edges.push_back(*edge);
  }
  return edges;
}

std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> TerminalKeyLines::openPort(int) {
  if (terminal_.probeKeyEvents() != KeyEventSupport::Reported)
    return KeyLineOpenFailure{"terminal", "no key releases", NO_KEY_RELEASES_NOTICE};
  return std::make_unique<TerminalKeyLine>(terminal_, eitherCtrlIsTheKey_);
}

}  // namespace tonwick
