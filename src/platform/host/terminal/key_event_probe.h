// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/host/terminal/key_event_terminal.h"

namespace tonwick {

// Whether the terminal on these descriptors reports key releases, asked as the trainer
// asks it in hand-key practice but without taking the screen: raw mode only for the
// moment of the questions. Nothing when they are not a terminal.
std::optional<KeyEventSupport> probeTerminalKeyEvents(int input, int output);

// The line --list-key-inputs gives for it.
std::string keyEventSupportLine(std::optional<KeyEventSupport> support);

}  // namespace tonwick
