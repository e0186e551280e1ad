// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

namespace tonwick {

// Rendered samples (full scale at +/-1) as the signed 16-bit samples sound devices take:
// the device's own format, so nothing converts them again, in half the memory of floats.
// Rounded half to even, as lrint rounds, without its call into the maths library: a float
// of 1.5 x 2^23 or more has no fraction, so adding that and taking it away again rounds any
// value below 2^22 (every sample is) to a whole number, in plain arithmetic the compiler
// can run on several samples at once.
inline void toSixteenBitSamples(std::span<const float> rendered, std::int16_t* out) {
  constexpr float ROUNDER = 12582912.0f;
  std::transform(rendered.begin(), rendered.end(), out, [](float sample) {
    const auto shifted = static_cast<float>(sample * 32767.0f + ROUNDER);
    return static_cast<std::int16_t>(static_cast<int>(shifted - ROUNDER));
  });
}

}  // namespace tonwick
