// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/sixteen_bit_samples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace tonwick {
namespace {

// Every sample converts as the maths library's lrint converts it: rounded to the nearest
// step, halves to even. The sweep holds every step of full scale and the half-way point
// after it, and a fine run of values in between, in both signs.
TEST(SixteenBitSamples, RoundAsLrintDoesOverTheWholeScale) {
  std::vector<float> rendered;
  for (int step = -32767; step <= 32767; ++step) {
    rendered.push_back(static_cast<float>(step) / 32767.0f);
    rendered.push_back((static_cast<float>(step) + 0.5f) / 32767.0f);
  }
  for (int i = -20000; i <= 20000; ++i) rendered.push_back(static_cast<float>(i) * 1.0e-6f);
  std::vector<std::int16_t> converted(rendered.size());
  toSixteenBitSamples(rendered, converted.data());
  for (std::size_t i = 0; i < rendered.size(); ++i) {
    ASSERT_EQ(converted[i], static_cast<std::int16_t>(std::lrint(rendered[i] * 32767.0f)))
        << "sample " << rendered[i];
  }
}

}  // namespace
}  // namespace tonwick
