// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string_view>
#include <vector>

#include "platform/numbers/seeded_draws.h"
#include "practice/run_log.h"

namespace tonwick {

// A focused run looks back over this many of the log's latest scored runs.
inline constexpr std::size_t FOCUS_RUNS = 20;

// How often each character was wrong or missed in the runs, as their most-missed fields
// tell it ("Q:3 G:2"). Fields of another form (the call sign test's calls) count nothing.
std::map<char, int> missedCounts(const std::vector<RunLogEntry>& runs);

// The weight of each of `characters` in a focused pick: one, and one more for every time
// it was missed, so that no character is ever left out and a character never missed keeps
// its plain share. `newest` (the latest Koch character, or 0) counts as missed once more.
std::vector<double> focusWeights(const std::map<char, int>& missed, std::string_view characters, char newest);

// A position drawn with the weights' shares.
int drawWeighted(const std::vector<double>& weights, SeededDraws& draws);

}  // namespace tonwick
