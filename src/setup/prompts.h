// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/screen/console.h"

namespace tonwick {

// Every question of the program. The caller prints the question without a line end; the
// prompt shows the setting in brackets, reads one answer and replaces the setting only
// when the answer is not empty, so the last answer is the next default. Both end with the
// cursor at the start of the row below the answer.

// A numeric setting, shown in number form; the answer is stored rounded to single
// precision (text that is no number stores 0).
void promptNumber(Console& console, float& setting);

// A text setting.
void promptText(Console& console, std::string& setting);

}  // namespace tonwick
