// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

namespace tonwick {

// Rendered samples (full scale at +/-1) as the signed 16-bit samples sound devices take:
// the device's own format, so nothing converts them again, in half the memory of floats.
inline void toSixteenBitSamples(std::span<const float> rendered, std::int16_t* out) {
  std::transform(rendered.begin(), rendered.end(), out,
                 [](float sample) { return static_cast<std::int16_t>(std::lrint(sample * 32767.0f)); });
}

}  // namespace tonwick
