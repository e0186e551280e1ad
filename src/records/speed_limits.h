// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The speeds the dialogue and the live controls keep to: at most 50 wpm, and at least
// 1 wpm, since the timing plan divides by both speeds and needs them positive.
inline constexpr float HIGHEST_WPM = 50;
inline constexpr float LOWEST_WPM = 1;

}  // namespace tonwick
