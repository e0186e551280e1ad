// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/platform.h"
#include "platform/screen/screen_model.h"

namespace tonwick {

// A visit to another screen area from the send window (header, elapsed time, pause, copy
// window). Live-control events are held for as long as it lasts, so that no handler
// notes a cursor outside the send window; the exact printing position, pending wrap
// included, is noted at the start and put back by returnToSendWindow().
class SendWindowExcursion {
 public:
  explicit SendWindowExcursion(Platform& platform);
  SendWindowExcursion(const SendWindowExcursion&) = delete;
  SendWindowExcursion& operator=(const SendWindowExcursion&) = delete;

  // Makes the send window the scrolling window again, with the noted printing position.
  void returnToSendWindow();

 private:
  Keyboard::Hold hold_;
  Console& console_;
  PrintingPosition sendPosition_;
};

}  // namespace tonwick
