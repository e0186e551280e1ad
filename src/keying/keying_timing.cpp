// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keying_timing.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace tonwick {
namespace {

// Two clusters whose centres lie closer than this are one: the learner sent one kind.
constexpr double DISTINCT_RATIO = 1.5;
// A share of the nominal length: for a nominal 3 dits, advice starts below 2.25 or above 3.75.
constexpr double OFF_BY = 0.25;
constexpr int ITERATIONS = 20;

// One-dimensional k-means on the logarithms of the lengths, from the given centres.
// Answers each cluster's members; an empty cluster is one the lengths do not have.
std::vector<std::vector<double>> clusters(const std::vector<double>& lengths, std::vector<double> centres) {
  // The clusters keep the order of the given centres, and callers rely on that: the index says
  // which kind a cluster holds.
  std::vector<std::vector<double>> members(centres.size());
  // Centres and lengths are compared as logarithms, so ratios count rather than differences. All
  // lengths must therefore be above zero, which the callers ensure.
  for (double& centre : centres) centre = std::log(centre);
  for (int round = 0; round < ITERATIONS; ++round) {
    for (auto& cluster : members) cluster.clear();
    for (const double length : lengths) {
      const double log = std::log(length);
      // A tie stays with the lower index, so when all marks are equally long they land in the
      // first cluster and the second stays empty.
      std::size_t nearest = 0;
      for (std::size_t i = 1; i < centres.size(); ++i)
        if (std::abs(log - centres[i]) < std::abs(log - centres[nearest])) nearest = i;
      members[nearest].push_back(length);
    }
    for (std::size_t i = 0; i < centres.size(); ++i) {
      // A centre without members stays where it was, which also avoids a division by zero.
      if (members[i].empty()) continue;
      double sum = 0;
      for (const double length : members[i]) sum += std::log(length);
      centres[i] = sum / static_cast<double>(members[i].size());
    }
  }
  return members;
}

// The values must not be empty, or this divides zero by zero; callers check first.
double mean(const std::vector<double>& values) {
  return std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Neighbouring clusters too close to be two kinds become one; empty ones drop out of the
// comparison but keep their place.
void mergeCloseNeighbours(std::vector<std::vector<double>>& members) {
  for (std::size_t i = 0; i + 1 < members.size(); ++i) {
    std::size_t next = i + 1;
    while (next < members.size() && members[next].empty()) ++next;
    if (members[i].empty() || next == members.size()) continue;
    // The clusters ascend in length, so the ratio is at least 1. Means of 100 and 140 give 1.4 and
    // merge; 100 and 160 give 1.6 and stay apart.
    if (mean(members[next]) / mean(members[i]) >= DISTINCT_RATIO) continue;
    // The larger cluster keeps its place: it is what the learner mostly meant.
    std::vector<double>& keep = members[i].size() >= members[next].size() ? members[i] : members[next];
    // Both references name elements of members, so comparing addresses tells which of the two was
    // kept, and clearing the other leaves every index in place.
    std::vector<double>& drop = &keep == &members[i] ? members[next] : members[i];
    keep.insert(keep.end(), drop.begin(), drop.end());
    drop.clear();
  }
}

std::optional<double> inDits(const std::vector<double>& cluster, double dit) {
  if (cluster.empty()) return std::nullopt;
  return mean(cluster) / dit;
}

std::string measured(const char* label, const std::optional<double>& dits, int nominal) {
  char text[48];
  if (dits) {
    // A measured 2.84 dahs reads "dah 2.8 (3)"; an unmeasured one reads "dah - (3)".
    std::snprintf(text, sizeof text, "%s %.1f (%d)", label, *dits, nominal);
  } else {
    std::snprintf(text, sizeof text, "%s - (%d)", label, nominal);
  }
  return text;
}

void adviseOn(std::vector<std::string>& advice, const std::optional<double>& dits, double nominal,
              const char* whenShort, const char* whenLong) {
  if (!dits) return;
  if (*dits < nominal * (1 - OFF_BY)) advice.emplace_back(whenShort);
  if (*dits > nominal * (1 + OFF_BY)) advice.emplace_back(whenLong);
}

}  // namespace

void KeyingTimingRecorder::keyDown(Nanos time) {
  // A repeated key-down keeps the first start time, so the mark is measured from there.
  if (down_) return;
  // The silence before the first mark is no gap, since no key-up precedes it.
  if (keyedBefore_) gaps_.push_back(static_cast<double>(time - upAt_));
  down_ = true;
  downAt_ = time;
}

void KeyingTimingRecorder::keyUp(Nanos time) {
  if (!down_) return;
  // A mark without length is not stored, as its logarithm would be useless, but its key-up still
  // starts the next gap.
  if (time > downAt_) marks_.push_back(static_cast<double>(time - downAt_));
  down_ = false;
  keyedBefore_ = true;
  upAt_ = time;
}

KeyingTiming KeyingTimingRecorder::measure() const {
  KeyingTiming timing;
  if (marks_.size() < 2) return timing;
  const auto [shortest, longest] = std::minmax_element(marks_.begin(), marks_.end());
  // Starting from the two extremes puts dits in cluster 0 and dahs in cluster 1. Marks of 60, 60
  // and 180 ms give a dit of 60 ms and dahs of 3.0 dits.
  std::vector<std::vector<double>> marks = clusters(marks_, {*shortest, *longest});
  mergeCloseNeighbours(marks);
  // Dits and dahs are told apart only when both were keyed.
  if (marks[0].empty() || marks[1].empty()) return timing;
  const double dit = mean(marks[0]);
  timing.dahDits = mean(marks[1]) / dit;

  std::vector<double> spaces;
  // Gaps are stored unfiltered and sorted out only here, because the limit needs the measured dit:
  // with 60 ms dits, a gap above 900 ms is left out.
  for (const double gap : gaps_)
    if (gap > 0 && gap <= PAUSE_DITS * dit) spaces.push_back(gap);
  if (spaces.empty()) return timing;
  // In the first round the borders lie at the geometric means of the centres, about 1.7 and 4.6
  // dits; later rounds move them towards the learner's own spacing.
  std::vector<std::vector<double>> gaps = clusters(spaces, {dit, 3 * dit, 7 * dit});
  mergeCloseNeighbours(gaps);
  timing.elementGapDits = inDits(gaps[0], dit);
  timing.letterGapDits = inDits(gaps[1], dit);
  timing.wordGapDits = inDits(gaps[2], dit);
  return timing;
}

// Each string becomes one printed line: the heading, then all four lengths side by side.
std::vector<std::string> timingLines(const KeyingTiming& timing) {
  return {"Your timing in dits, the ideal in brackets:",
          "  " + measured("dah", timing.dahDits, 3) + "   " + measured("element gap", timing.elementGapDits, 1) +
              "   " + measured("letter gap", timing.letterGapDits, 3) + "   " +
              measured("word gap", timing.wordGapDits, 7)};
}

// The result is empty when every measured length is within its limits or nothing was measured.
std::vector<std::string> timingAdvice(const KeyingTiming& timing) {
  std::vector<std::string> advice;
  adviseOn(advice, timing.dahDits, 3, "Dahs are short: make each dah as long as three dits.",
           "Dahs are long: make each dah as long as three dits.");
  adviseOn(advice, timing.elementGapDits, 1, "The marks of a letter run together: one dit of space between them.",
           "The marks of a letter fall apart: one dit of space between them.");
  adviseOn(advice, timing.letterGapDits, 3, "Letters run together: leave three dits between letters.",
           "Letters are far apart: three dits between letters are enough.");
  adviseOn(advice, timing.wordGapDits, 7, "Words run together: leave seven dits between words.",
           "Word spaces are long: seven dits between words are enough.");
  return advice;
}

}  // namespace tonwick
