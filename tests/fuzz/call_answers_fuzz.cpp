// SPDX-License-Identifier: GPL-3.0-or-later
// Any call sign and any typed answer, judged as the call sign speed test judges them: a
// call matches itself whatever the case and the blanks around it, an answer of another
// length never matches, the points are never negative and a repeated call earns no more
// than a first one, and the next speed stays within the program's limits.

#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "records/speed_limits.h"
#include "training/call_answers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tonwick::fuzz::FuzzInput input(data, size);
  const std::string call(input.text(32));
  const std::string typed(input.text(64));
  const float wpm = tonwick::LOWEST_WPM + static_cast<float>(input.byte()) / 255 * (tonwick::HIGHEST_WPM - 1);

  const bool callHasBlanksAround = !call.empty() && (call.front() == ' ' || call.back() == ' ');
  if (!callHasBlanksAround) {
    std::string otherCase = call;
    for (char& c : otherCase)
      c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c) : std::tolower(c));
    if (!tonwick::answerMatches(call, call) || !tonwick::answerMatches(call, "  " + otherCase + " "))
      std::abort();
  }
  const bool right = tonwick::answerMatches(call, typed);
  std::string trimmed = typed;
  while (!trimmed.empty() && trimmed.back() == ' ') trimmed.pop_back();
  while (!trimmed.empty() && trimmed.front() == ' ') trimmed.erase(0, 1);
  if (right && trimmed.size() != call.size()) std::abort();

  const int first = tonwick::callPoints(call, wpm, right, false);
  const int again = tonwick::callPoints(call, wpm, right, true);
  if (first < 0 || again < 0 || again > first || (!right && first != 0)) std::abort();

  for (const bool answeredRight : {false, true}) {
    const float next = tonwick::nextCallWpm(wpm, answeredRight);
    if (!(next >= tonwick::LOWEST_WPM && next <= tonwick::HIGHEST_WPM)) std::abort();
  }
  return 0;
}
