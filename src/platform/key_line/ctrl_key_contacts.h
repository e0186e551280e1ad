// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>

#include "platform/key_line.h"

namespace tonwick {

// Left Ctrl and Right Ctrl as the two contacts of a key, as the popular USB key adapters
// send them: Left Ctrl the straight key or the dit contact (CTS), Right Ctrl the dah
// contact (DSR). With a straight key either Ctrl is the key: it is closed while either is
// down. Only real changes of a contact come out.
class CtrlKeyContacts {
 public:
  explicit CtrlKeyContacts(bool eitherCtrlIsTheKey) : eitherCtrlIsTheKey_(eitherCtrlIsTheKey) {}

  // A Ctrl key goes down or up at a time; answers the change of a contact it makes.
  std::optional<KeyEdge> change(bool rightCtrl, bool down, Nanos at);
  // Both keys up and both contacts open, without a change.
  void reset() {
    down_ = {};
    closed_ = {};
  }

 private:
  bool eitherCtrlIsTheKey_;
  std::array<bool, 2> down_{};    // Left, Right
  std::array<bool, 2> closed_{};  // by KeyContact
};

}  // namespace tonwick
