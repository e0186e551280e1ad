// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/key_line/ctrl_key_contacts.h"

namespace tonwick {

// Stores each Ctrl key's state and answers an edge only when the contact derived from them flips.
std::optional<KeyEdge> CtrlKeyContacts::change(bool rightCtrl, bool down, Nanos at) {
  const std::size_t key = rightCtrl ? 1 : 0;
  down_[key] = down;
  const KeyContact contact = eitherCtrlIsTheKey_ || !rightCtrl ? KeyContact::Cts : KeyContact::Dsr;
  const bool closed = eitherCtrlIsTheKey_ ? down_[0] || down_[1] : down;
  bool& was = closed_[static_cast<std::size_t>(contact)];
  // In either-key mode, Right pressed while Left is held leaves CTS closed, so no edge comes out.
  if (was == closed) return std::nullopt;
  was = closed;
  return KeyEdge{at, contact, closed};
}

}  // namespace tonwick
