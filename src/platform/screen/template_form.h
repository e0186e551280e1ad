// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tonwick {

// Numbers through a template of "#" fields ("##:##.#"); literals copied as they come.
std::string formatWithTemplate(std::string_view pattern, std::initializer_list<float> numbers);

}  // namespace tonwick
