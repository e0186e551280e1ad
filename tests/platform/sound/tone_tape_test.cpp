// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/tone_tape.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

class KeptSamples final : public SampleSink {
 public:
  void write(std::span<const float> samples) override {
    kept.insert(kept.end(), samples.begin(), samples.end());
  }
  std::vector<float> kept;
};

// Far more tones ahead of the rendering than the queue ever hands over: the one the
// renderer has no room for stops the program instead of vanishing from the recording.
TEST(ToneTape, AToneTheRendererRefusesIsAFatalErrorNotASilentGap) {
  KeptSamples sink;
  ToneTape tape(48000, 80, sink);
  FastTicks start = 0;
  bool refused = false;
  for (int tone = 0; tone < 1000 && !refused; ++tone, start += 10) {
    try {
      tape.play({750, start, 10});
    } catch (const FatalError& error) {
      EXPECT_EQ(error.message(), "Internal error");
      EXPECT_GT(tone, 3) << "the queue's three tones always fit";
      refused = true;
    }
  }
  EXPECT_TRUE(refused);
  // What was taken still renders.
  tape.renderUpTo(48000);
  EXPECT_EQ(sink.kept.size(), 48000u);
}

}  // namespace
}  // namespace tonwick
