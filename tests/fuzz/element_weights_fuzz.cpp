// SPDX-License-Identifier: GPL-3.0-or-later
// Any six floats as the element weights file, then the timing plan at any speeds the
// dialogue and the live controls allow: weights the file check lets through never make
// a mark or a gap last less than nothing.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_input.h"
#include "platform/errors/fatal_error.h"
#include "platform/files/text_files.h"
#include "platform/keys/keyboard.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_key_input.h"
#include "records/speed_limits.h"
#include "sender/compute_timing_plan.h"
#include "sender/element_durations.h"
#include "setup/element_weights_file.h"

namespace {

// Each float in its shortest exact form; one no single can hold becomes a number too
// large for one, as a file could hold it.
std::string numberText(float value) {
  if (!std::isfinite(value)) return "1E39";
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A speed anywhere from first to last, fractions included.
float speedFrom(tonwick::fuzz::FuzzInput& input, float first, float last) {
  const unsigned fraction = unsigned{input.byte()} << 8 | input.byte();
  return first + (last - first) * static_cast<float>(fraction) / 65535.0f;
}

void checkDurations(const tonwick::TimingPlan& plan, const tonwick::ElementWeights& weights) {
  const tonwick::ElementDurations d = tonwick::elementDurations(plan, weights);
  for (float duration : {d.dit, d.dah, d.elementGap, d.characterGap, d.wordGap}) {
    if (!(duration >= 0)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonwick::fuzz::FuzzInput input(data, size);
  float numbers[6];
  for (float& number : numbers) number = input.anyFloat();
  // Laid out as the shipped file is: marks; spaces; key port.
  const std::string file = numberText(numbers[0]) + "," + numberText(numbers[1]) + "\r\n" +
                           numberText(numbers[2]) + "," + numberText(numbers[3]) + "," +
                           numberText(numbers[4]) + "\r\n" + numberText(numbers[5]) + "\r\n";

  tonwick::SimClock clock;
  tonwick::SimKeyInput keys{clock};
  tonwick::Keyboard keyboard{keys, clock};
  tonwick::SimFileSystem fileSystem{clock};
  fileSystem.addFile(tonwick::ELEMENT_WEIGHTS_FILE_NAME, file);
  tonwick::TextFiles files{fileSystem, keyboard};

  tonwick::ElementWeights weights;
  try {
    tonwick::loadElementWeights(files, weights);
  } catch (const tonwick::FatalError&) {
    return 0;  // refused weights end the program with the report
  }
  const float read[6] = {weights.markWeight,     weights.dahLength, weights.elementSpace,
                         weights.characterSpace, weights.wordSpace, weights.keyPort};
  for (int i = 0; i < 6; ++i) {
    if (read[i] != numbers[i]) std::abort();
  }

  // The start-up defaults, then up to three settings the rest of the input picks.
  tonwick::TrainerSettings settings;
  for (int round = 0; round < 4; ++round) {
    if (round > 0) {
      if (input.empty()) break;
      settings.overallWpm = speedFrom(input, tonwick::LOWEST_WPM, tonwick::HIGHEST_WPM);
      settings.characterWpm = speedFrom(input, tonwick::LOWEST_WPM, tonwick::HIGHEST_WPM);
      // The start-up dialogue takes a speed adjust above 0 and at most 10.
      settings.speedAdjust = std::max(speedFrom(input, 0, 10), 1e-6f);
    }
    tonwick::TimingPlan plan;
    try {
      tonwick::computeTimingPlan(settings, weights, plan);
    } catch (const tonwick::FatalError& error) {
      // Weights so large that a duration leaves single range.
      if (error.message() != "Overflow") std::abort();
      continue;
    }
    checkDurations(plan, weights);
  }
  return 0;
}
