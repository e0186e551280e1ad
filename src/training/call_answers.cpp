// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/call_answers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "records/speed_limits.h"

namespace tonwick {
namespace {

// Judges typed answers, prices them, derives the next speed and sums up a session. judgeCall
// matches first and passes the verdict to callPoints, and summariseCalls later adds the stored
// points without judging again. The functions share no state and work on their arguments alone.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

float nextCallWpm(float wpm, bool right) {
  const float stepped = wpm * (right ? CALLS_SPEED_UP : CALLS_SLOW_DOWN);
  // From 23.1 wpm a wrong answer gives 20.79, rounded to 20.8.
  const float tenths = std::round(stepped * 10.0F) / 10.0F;
  return std::clamp(tenths, LOWEST_WPM, HIGHEST_WPM);
}

bool answerMatches(std::string_view call, std::string_view typed) {
  const std::string_view answer = trimmed(typed);
  // The sizes are compared first because this form of std::equal reads as many characters of
  // answer as call has.
  return answer.size() == call.size() &&
         std::equal(call.begin(), call.end(), answer.begin(), [](char sent, char copied) {
           return std::toupper(static_cast<unsigned char>(sent)) == std::toupper(static_cast<unsigned char>(copied));
         });
}

int callPoints(std::string_view call, float wpm, bool right, bool repeated) {
  if (!right) return 0;
  // Rounding comes before halving: five characters at 20.5 wpm give 102.5, so 103 points, or 51
  // when repeated.
  const int points = static_cast<int>(std::lround(static_cast<double>(call.size()) * wpm));
  return repeated ? points / 2 : points;
}

CallAnswer judgeCall(std::string call, std::string typed, float wpm, bool repeated) {
  CallAnswer answer;
  answer.right = answerMatches(call, typed);
  answer.points = callPoints(call, wpm, answer.right, repeated);
  // Moved only after the matching and pricing above have read them.
  answer.call = std::move(call);
  answer.typed = std::move(typed);
  answer.wpm = wpm;
  answer.repeated = repeated;
  return answer;
}

int CallsResult::rightPercent() const {
  return answered == 0 ? 0 : static_cast<int>(std::lround(100.0 * right / answered));
}

CallsResult summariseCalls(const std::vector<CallAnswer>& answers) {
  CallsResult result;
  for (const CallAnswer& answer : answers) {
    ++result.answered;
    result.totalPoints += answer.points;
    if (answer.right) {
      ++result.right;
      result.bestWpm = std::max(result.bestWpm, answer.wpm);
    } else {
      result.missed.push_back(answer);
    }
  }
  return result;
}

}  // namespace tonwick
