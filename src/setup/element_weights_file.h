// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/files/text_files.h"
#include "records/element_weights.h"

namespace tonwick {

inline constexpr const char* ELEMENT_WEIGHTS_FILE_NAME = "TW-ELE.DTA";

// Reads the six numbers of the element weights file, opened by its plain name: from the
// current directory, or where the platform's files keep the shipped copy. A missing
// file, a file with fewer than six numbers, or weights that would make a mark or a gap
// last less than nothing end the program.
void loadElementWeights(TextFiles& files, ElementWeights& weights);

}  // namespace tonwick
