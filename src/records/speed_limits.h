#pragma once

namespace tonwick {

// The speeds the dialogue and the live controls keep to: at most 50 wpm, and above 0,
// since the timing plan divides by both speeds and needs them positive. Any speed above 0
// is taken as it is; a speed of 0 or below (or no number) becomes ZERO_WPM_BECOMES.
inline constexpr float HIGHEST_WPM = 50;
inline constexpr float ZERO_WPM_BECOMES = 1;
// F3 lowers the overall speed down to this.
inline constexpr float F3_LOWEST_WPM = 1;

}  // namespace tonwick
