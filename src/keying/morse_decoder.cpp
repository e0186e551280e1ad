// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_decoder.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tonwick {
namespace {

// Longer than any code of the table: the pattern is unknown whatever follows.
constexpr std::size_t LONGEST_PATTERN = 9;
// Where the header's speed says nothing about the word spaces yet.
constexpr double WORD_END_UNITS = 4.6;
// A word space is never shorter than this many units, whatever the gaps say.
constexpr double SHORTEST_WORD_UNITS = 2.3;
// How many of the latest marks and gaps the unit is read from, and how much less each
// older one counts than the one after it, so that a change of speed is followed.
constexpr std::size_t REMEMBERED = 24;
constexpr double AGE_WEIGHT = 0.9;
// The units tried: from an eighth of the header's to eight times it, 2 % apart.
constexpr double UNIT_RANGE = 8;
constexpr double UNIT_STEP = 1.02;
// How a unit is judged, in the logarithm of length ratios. A mark fits it as a dit (1) or
// a dah (3); a gap as an element gap (1) or, at an added cost, as a longer gap (from 2.5).
// The added cost weighs the fact that gaps within characters outnumber those between them,
// so that dits and their gaps are not taken for dahs and letter gaps of a faster learner.
// The header's unit pulls a little; no single length weighs more than MOST_FIT.
constexpr double LONG_GAP_COST = 0.6;
constexpr double LONG_GAP_FROM_UNITS = 2.5;
constexpr double MOST_FIT = 1.0;
constexpr double HEADER_PULL = 0.5;
// A unit 2.2 to 4 times slower than the best that is no worse than this keeps the
// character ends waiting: the marks so far could be a slow learner's dits.
constexpr double SLOWER_LOW = 2.2;
constexpr double SLOWER_HIGH = 4;
constexpr double STILL_OPEN = 0.8;
// Letter gaps and word gaps are told apart only where their lengths differ at least so
// much; one group of long gaps is the letter gaps, and a word space this much longer.
constexpr double TWO_GROUPS_RATIO = 1.6;
constexpr double WORD_OVER_LETTER = 1.8;
// Before any gap between letters is known, the key rests this many units before a word
// space shows (Farnsworth spacing at 5 wpm puts 19 units between letters); a gap this
// many times a word space is a pause.
constexpr double FIRST_WORD_REST_UNITS = 24;
constexpr double PAUSE_OVER_WORD = 4;

void remember(std::deque<double>& lengths, double length) {
  lengths.push_back(length);
  if (lengths.size() > REMEMBERED) lengths.pop_front();
}

double misfit(double length, double expected) { return std::abs(std::log(length / expected)); }

// The logarithms of the lengths split where the two groups are tightest (the best split
// of one-dimensional 2-means), as the two groups' means; nothing for fewer than two.
std::optional<std::pair<double, double>> twoGroups(std::vector<double> logs) {
  if (logs.size() < 2) return std::nullopt;
  std::sort(logs.begin(), logs.end());
  double total = 0, totalSquares = 0;
  for (double v : logs) {
    total += v;
    totalSquares += v * v;
  }
  double bestSpread = INFINITY, low = 0, high = 0, sum = 0, squares = 0;
  const double n = static_cast<double>(logs.size());
  for (std::size_t i = 1; i < logs.size(); ++i) {
    sum += logs[i - 1];
    squares += logs[i - 1] * logs[i - 1];
    const double k = static_cast<double>(i);
    const double spread =
        (squares - sum * sum / k) + ((totalSquares - squares) - (total - sum) * (total - sum) / (n - k));
    if (spread < bestSpread) {
      bestSpread = spread;
      low = sum / k;
      high = (total - sum) / (n - k);
    }
  }
  return std::make_pair(low, high);
}

}  // namespace

MorseDecoder::MorseDecoder(const SymbolTable& symbols, Nanos ditUnit, bool followsSender)
    : symbols_(symbols),
      startUnit_(static_cast<double>(ditUnit)),
      followsSender_(followsSender),
      unit_(startUnit_),
      slowestUnit_(startUnit_),
      wordFrom_(WORD_END_UNITS * startUnit_),
      wordRest_(FIRST_WORD_REST_UNITS * startUnit_) {}

void MorseDecoder::setDitUnit(Nanos ditUnit) {
  unit_ = static_cast<double>(ditUnit);
  slowestUnit_ = unit_;
}

void MorseDecoder::keyDown(Nanos time) {
  if (keyDown_) return;
  completed_ += textBy(time);
  keyDown_ = true;
  downAt_ = time;
  if (anyMark_) {
    const double gap = static_cast<double>(time - upAt_);
    // A pause far beyond a word space says nothing of the learner's spacing.
    if (gap > 0 && gap < PAUSE_OVER_WORD * wordFrom_) {
      remember(gaps_, gap);
      learnUnit();
      learnWordGap();
    }
    const bool characterEnded = gap >= LONGER_MARK_UNITS * unit_ && slowestUnit_ <= unit_;
    if (!pattern_.empty() && !characterEnded) {
      pattern_.push_back(-gap);  // a gap within the stretch, read once it is done
      return;
    }
    if (!pattern_.empty()) completed_ += characterOfMarks();
    if (wordUnderWay_ && gap >= wordFrom_) {
      completed_ += ' ';
      wordUnderWay_ = false;
    }
  }
}

void MorseDecoder::keyUp(Nanos time) {
  if (!keyDown_) return;
  keyDown_ = false;
  upAt_ = time;
  const double length = static_cast<double>(time - downAt_);
  anyMark_ = true;
  pattern_.push_back(length);
  remember(marks_, length);
  learnUnit();
}

std::string MorseDecoder::textBy(Nanos now) {
  std::string text = std::move(completed_);
  completed_.clear();
  if (keyDown_ || now <= upAt_) return text;
  const double gap = static_cast<double>(now - upAt_);
  if (!pattern_.empty() && gap >= restingCharacterEnd()) text += characterOfMarks();
  if (pattern_.empty() && wordUnderWay_ && gap >= wordRest()) {
    text += ' ';
    wordUnderWay_ = false;
  }
  return text;
}

std::optional<Nanos> MorseDecoder::nextTextAt() const {
  if (!completed_.empty()) return downAt_;
  if (keyDown_) return std::nullopt;
  if (!pattern_.empty()) return upAt_ + static_cast<Nanos>(std::ceil(restingCharacterEnd()));
  if (wordUnderWay_) return upAt_ + static_cast<Nanos>(std::ceil(wordRest()));
  return std::nullopt;
}

// The marks keyed since the last character, as characters read with the unit known now:
// the gaps among them that prove long enough end characters, and word spaces.
std::string MorseDecoder::characterOfMarks() {
  std::string text;
  std::string code;
  bool tooLong = false;
  const auto endCharacter = [&] {
    text += tooLong ? "*" : symbolOf(code);
    code.clear();
    tooLong = false;
  };
  for (const double length : pattern_) {
    if (length < 0) {
      const double gap = -length;
      if (gap >= LONGER_MARK_UNITS * unit_) endCharacter();
      if (gap >= wordFrom_) text += ' ';
      continue;
    }
    if (code.size() == LONGEST_PATTERN) tooLong = true;
    if (!tooLong) code += length >= LONGER_MARK_UNITS * unit_ ? '-' : '.';
  }
  endCharacter();
  pattern_.clear();
  wordUnderWay_ = true;
  return text;
}

std::string MorseDecoder::symbolOf(const std::string& pattern) const {
  // Two entries share a code where the table sounds one sign for two symbols; the first
  // in table order is the one read.
  const auto entry = std::find_if(symbols_.entries.begin(), symbols_.entries.end(),
                                  [&pattern](const SymbolEntry& e) { return e.code == pattern; });
  return entry == symbols_.entries.end() ? "*" : entry->symbol;
}

void MorseDecoder::learnUnit() {
  if (!followsSender_) return;
  const auto costAt = [this](double unit) {
    double cost = HEADER_PULL * misfit(unit, startUnit_);
    double weight = 1;
    for (auto mark = marks_.rbegin(); mark != marks_.rend(); ++mark, weight *= AGE_WEIGHT) {
      cost += weight * std::min({misfit(*mark, unit), misfit(*mark, 3 * unit), MOST_FIT});
    }
    weight = 1;
    for (auto gap = gaps_.rbegin(); gap != gaps_.rend(); ++gap, weight *= AGE_WEIGHT) {
      const double longer = LONG_GAP_COST + std::max(0.0, std::log(LONG_GAP_FROM_UNITS * unit / *gap));
      cost += weight * std::min({misfit(*gap, unit), longer, MOST_FIT + LONG_GAP_COST});
    }
    return cost;
  };
  double bestUnit = startUnit_, bestCost = INFINITY;
  std::vector<std::pair<double, double>> tried;
  for (double unit = startUnit_ / UNIT_RANGE; unit <= startUnit_ * UNIT_RANGE; unit *= UNIT_STEP) {
    const double cost = costAt(unit);
    tried.emplace_back(unit, cost);
    if (cost < bestCost) {
      bestCost = cost;
      bestUnit = unit;
    }
  }
  unit_ = bestUnit;
  slowestUnit_ = bestUnit;
  double slowerCost = INFINITY;
  for (const auto& [unit, cost] : tried) {
    if (unit >= SLOWER_LOW * bestUnit && unit <= SLOWER_HIGH * bestUnit && cost < slowerCost) {
      slowerCost = cost;
      if (cost <= bestCost + STILL_OPEN) slowestUnit_ = unit;
    }
  }
  // A slower reading that fits nearly as well keeps the character ends waiting.
}

void MorseDecoder::learnWordGap() {
  std::vector<double> logs;
  for (const double gap : gaps_) {
    if (gap >= LONGER_MARK_UNITS * unit_) logs.push_back(std::log(gap));
  }
  double from = WORD_END_UNITS * unit_;
  const auto groups = twoGroups(logs);
  if (groups && groups->second - groups->first >= std::log(TWO_GROUPS_RATIO)) {
    from = std::exp((groups->first + groups->second) / 2);
  } else if (!logs.empty()) {
    double mean = 0;
    for (double v : logs) mean += v;
    from = WORD_OVER_LETTER * std::exp(mean / static_cast<double>(logs.size()));
  }
  wordFrom_ = std::max(from, SHORTEST_WORD_UNITS * unit_);
  wordRest_ = logs.empty() ? FIRST_WORD_REST_UNITS * unit_ : 2 * wordFrom_;
}

}  // namespace tonwick
