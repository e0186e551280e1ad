// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/element_weights_file.h"

#include <string>

#include "platform/errors/fatal_error.h"

namespace tonwick {
namespace {

constexpr int WEIGHTS_FILE_NUMBER = 1;

// The first rule a set of weights breaks, or nothing. Each rule keeps one duration of the
// player at or above zero, whatever the speeds: a dit, a dah, the gap after a mark, the
// rest of a character gap, the rest of a word gap. The dah rule compares dahLength with
// 1 - markWeight: for two singles and a weight not below 0 that comparison is exact,
// where a sum, even in double, rounds a dah a hair below nothing (1 + -4E-29) up to 0.
const char* brokenWeightRule(const ElementWeights& w) {
  if (w.markWeight < 0) return "markWeight below 0";
  if (double(w.dahLength) < 1 - double(w.markWeight)) return "dahLength + markWeight - 1 below 0";
  if (w.elementSpace < 0) return "elementSpace below 0";
  if (w.characterSpace < 1) return "characterSpace below 1";
  if (w.wordSpace < w.characterSpace) return "wordSpace below characterSpace";
  return nullptr;
}

}  // namespace

void loadElementWeights(TextFiles& files, ElementWeights& weights) {
  files.openTextFile(ELEMENT_WEIGHTS_FILE_NAME, WEIGHTS_FILE_NUMBER);
  // The file is laid out in three groups (marks; spaces; key port), but number items do
  // not care about lines, so the six are simply read in order.
  ElementWeights read;
  read.markWeight = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  read.dahLength = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  read.elementSpace = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  read.characterSpace = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  read.wordSpace = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  read.keyPort = files.readNumberItem(WEIGHTS_FILE_NUMBER);
  files.closeTextFile(WEIGHTS_FILE_NUMBER);

  if (const char* rule = brokenWeightRule(read)) {
    raiseFatal(std::string("Bad element weights in ") + ELEMENT_WEIGHTS_FILE_NAME + ": " + rule);
  }
  weights = read;
}

}  // namespace tonwick
