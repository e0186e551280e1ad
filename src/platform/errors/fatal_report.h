// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/errors/fatal_error.h"

namespace tonwick {

class Platform;

// The code address shown for a fault: a segment from the module name and an offset from
// the line, so the same place always shows the same address ("9C41:0094").
std::string codeAddress(const std::string& module, unsigned line);

// The report of a fatal error: the message, where it arose, the closing prompt and its key
// press. Closes every file and silences the tone on the way.
void reportFatal(Platform& platform, const FatalError& error);
// The end after Ctrl-Break: "*Break*" at the cursor, then the closing prompt.
void reportBreak(Platform& platform);

}  // namespace tonwick
