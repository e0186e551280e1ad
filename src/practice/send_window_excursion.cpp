// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/send_window_excursion.h"

#include "records/screen_areas.h"

namespace tonwick {

// Live-control events are held before the printing position is read, because hold_ is declared
// first; returnToSendWindow sets the window rows, then restores that position.
SendWindowExcursion::SendWindowExcursion(Platform& platform)
    : hold_(platform.keyboard), console_(platform.console), sendPosition_(console_.printingPosition()) {}

void SendWindowExcursion::returnToSendWindow() {
  console_.setTextWindow(SEND_WINDOW_TOP_ROW, SEND_WINDOW_BOTTOM_ROW);
  console_.restorePrintingPosition(sendPosition_);
}

}  // namespace tonwick
