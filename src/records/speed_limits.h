// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tonwick {

// The speeds the dialogues and the live controls keep to: at most 50 wpm, and above 0,
// since the timing plan divides by both speeds and needs them positive. The practice
// dialogue takes any speed above 0 as it is, and a speed of 0 or below (or no number) as
// LOWEST_WPM; F3 and the call sign test step down to LOWEST_WPM, never below it.
inline constexpr float HIGHEST_WPM = 50;
inline constexpr float LOWEST_WPM = 1;

}  // namespace tonwick
