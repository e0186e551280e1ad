// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/morse_decoder.h"

#include <algorithm>
#include <cmath>

namespace tonwick {
namespace {

// Longer than any code of the table: the pattern is unknown whatever follows.
constexpr std::size_t LONGEST_PATTERN = 9;
// How far one mark moves the learnt unit, and the most it may say about it: a held key
// or a stray touch must not throw the unit far.
constexpr double LEARNING_SHARE = 0.25;
constexpr double LEARNING_RANGE = 2.0;

}  // namespace

MorseDecoder::MorseDecoder(const SymbolTable& symbols, Nanos ditUnit, bool followsSender)
    : symbols_(symbols), ditUnit_(static_cast<double>(ditUnit)), followsSender_(followsSender) {}

void MorseDecoder::keyDown(Nanos time) {
  if (keyDown_) return;
  completed_ += textBy(time);
  keyDown_ = true;
  downAt_ = time;
}

void MorseDecoder::keyUp(Nanos time) {
  if (!keyDown_) return;
  keyDown_ = false;
  upAt_ = time;
  const double length = static_cast<double>(time - downAt_);
  const bool dah = length >= DAH_FROM_UNITS * ditUnit_;
  if (pattern_.size() < LONGEST_PATTERN) pattern_ += dah ? '-' : '.';
  if (followsSender_) learnFrom(length, dah);
}

std::string MorseDecoder::textBy(Nanos now) {
  std::string text = std::move(completed_);
  completed_.clear();
  if (keyDown_ || now <= upAt_) return text;
  const double gap = static_cast<double>(now - upAt_);
  if (!pattern_.empty() && gap >= CHARACTER_END_UNITS * ditUnit_) {
    text += symbolOf(pattern_);
    pattern_.clear();
    wordUnderWay_ = true;
  }
  if (wordUnderWay_ && gap >= WORD_END_UNITS * ditUnit_) {
    text += ' ';
    wordUnderWay_ = false;
  }
  return text;
}

std::optional<Nanos> MorseDecoder::nextTextAt() const {
  if (!completed_.empty()) return downAt_;
  if (keyDown_) return std::nullopt;
  if (!pattern_.empty()) return upAt_ + static_cast<Nanos>(std::ceil(CHARACTER_END_UNITS * ditUnit_));
  if (wordUnderWay_) return upAt_ + static_cast<Nanos>(std::ceil(WORD_END_UNITS * ditUnit_));
  return std::nullopt;
}

std::string MorseDecoder::symbolOf(const std::string& pattern) const {
  // Two entries share a code where the table sounds one sign for two symbols; the first
  // in table order is the one read.
  const auto entry = std::find_if(symbols_.entries.begin(), symbols_.entries.end(),
                                  [&pattern](const SymbolEntry& e) { return e.code == pattern; });
  return entry == symbols_.entries.end() ? "*" : entry->symbol;
}

void MorseDecoder::learnFrom(double markLength, bool dah) {
  const double said =
      std::clamp(dah ? markLength / 3 : markLength, ditUnit_ / LEARNING_RANGE, ditUnit_ * LEARNING_RANGE);
  ditUnit_ += LEARNING_SHARE * (said - ditUnit_);
}

}  // namespace tonwick
