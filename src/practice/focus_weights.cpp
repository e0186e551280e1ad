// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/focus_weights.h"

#include <charconv>
#include <numeric>

namespace tonwick {

// Turns logged misses into a weighted random pick: the counts summed here feed focusWeights, which
// keeps its weights in the order of the characters given, so the position drawWeighted answers is
// also a position in those characters.
std::map<char, int> missedCounts(const std::vector<RunLogEntry>& runs) {
  std::map<char, int> missed;
  for (const RunLogEntry& run : runs) {
    std::string_view field = run.mostMissed;
    while (!field.empty()) {
      const std::size_t end = field.find(' ');
      const std::string_view token = field.substr(0, end);
      field = end == std::string_view::npos ? std::string_view() : field.substr(end + 1);
      int times = 0;
      if (token.size() < 3 || token[1] != ':') continue;
      const auto [rest, error] = std::from_chars(token.data() + 2, token.data() + token.size(), times);
      // The number must fill the rest of the token, so "Q:3x" adds nothing.
      if (error != std::errc() || rest != token.data() + token.size() || times < 0) continue;
      missed[token[0]] += times;
    }
  }
  return missed;
}

std::vector<double> focusWeights(const std::map<char, int>& missed, std::string_view characters, char newest) {
  std::vector<double> weights;
  for (const char character : characters) {
    const auto found = missed.find(character);
    double weight = 1 + (found == missed.end() ? 0 : found->second);
    if (newest != 0 && character == newest) weight += 1;
    weights.push_back(weight);
  }
  return weights;
}

int drawWeighted(const std::vector<double>& weights, SeededDraws& draws) {
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  double pick = static_cast<double>(draws.next() >> 11) * 0x1.0p-53 * total;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // With weights 1, 4, 1 and a pick of 4.5, the first step leaves 3.5, which is below 4:
    // position 1.
    if (pick < weights[i]) return static_cast<int>(i);
    pick -= weights[i];
  }
  // Catches a pick that rounding in the sum or subtractions leaves past the last weight; empty
  // weights give -1.
  return static_cast<int>(weights.size()) - 1;
}

}  // namespace tonwick
