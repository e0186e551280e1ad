// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// What the program runs after its start-up dialogue: the classic menu, or one of the
// trainers beyond it, each entered by its own option.
enum class TrainerChoice {
  Menu,
  Calls,  // --calls: call signs typed back at rising speed
};

}  // namespace tonwick
