// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace tonwick {

// Reads a regular file named as the user typed it (its bytes are the host's name, UTF-8
// on a present-day system) from start to end, handing each block read to `take`; no more
// than one block is held at a time. A named pipe, a device or anything else that is not a
// regular file is refused without being read (or, for a device, opened). Answers the
// empty text when all of it was read, otherwise why not.
std::string streamRegularFile(const std::string& name, const std::function<void(std::string_view)>& take);

}  // namespace tonwick
