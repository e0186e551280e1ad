// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_result_screen.h"

#include <string>

namespace tonwick {
namespace {

// Lays out a finished run's score as text on the whole screen and then waits for a key. The order
// is fixed: counts, accuracy and speed, the trouble list, then either the abandoned notice or the
// Koch advice, and last a log failure. The score arrives complete and is only read here.
// printCount leaves its line open, so several counts share one line until a printLine closes it.
constexpr const char* INDENT = "   ";

void printLine(Console& console, const std::string& text) { console.printText(text, true); }

// A label and its number in the number form, as the program prints every number.
void printCount(Console& console, const std::string& label, float value) {
  console.printText(label);
  console.printNumber(value);
}

// A character sent as Q that went wrong three times, twice copied as G and once missed, gives "Q
// 3: copied as G 2, missed 1" after the indent.
std::string troubleLine(const TroubleCharacter& trouble) {
  std::string line = std::string(INDENT) + trouble.sent + "  " + std::to_string(trouble.times);
  std::string instead;
  for (const TroubleCharacter::CopiedAs& copied : trouble.copiedAs) {
    instead += instead.empty() ? "copied as " : ", ";
    instead += std::string(1, copied.copied) + " " + std::to_string(copied.times);
  }
  // The comma is needed only after a "copied as" part; a character that was only ever missed reads
  // "missed 3".
  if (trouble.missed > 0)
    instead += (instead.empty() ? "missed " : ", missed ") + std::to_string(trouble.missed);
  return line + ": " + instead;
}

// The unjudged case has to be tested first: passed is false there too, so a short run would
// otherwise be told it fell below the mark.
void printKochStep(Console& console, const KochStep& koch, int scored) {
  const std::string count = std::to_string(koch.count);
  if (!koch.judged) {
    printLine(console, std::string(INDENT) + "Koch: too few characters to judge (" + std::to_string(scored) +
                           " of " + std::to_string(KOCH_SAMPLE_CHARACTERS) + "); stay with " + count +
                           " characters.");
  } else if (!koch.passed) {
    // The 90 is written out in this text and the ones below, so a change of KOCH_PASS_PERCENT has
    // to be made here as well.
    printLine(console, std::string(INDENT) + "Koch: below 90 %, stay with " + count + " characters.");
  } else if (koch.nextCharacter == 0) {
    printLine(console, std::string(INDENT) + "Koch: 90 % reached with all " + count + " characters.");
  } else {
    printLine(console, std::string(INDENT) + "Koch: 90 % reached. Next character " + koch.nextCharacter +
                           ", enter " + std::to_string(koch.nextCount) + " Koch characters next time.");
  }
}

}  // namespace

void showRunResult(ProgramState& state, const RunScore& score, const std::string& logFailure) {
  Console& console = state.platform.console;
  // The reset comes before the clearing so that the result gets the whole screen, not just a text
  // window still set from the run.
  console.resetTextWindow();
  console.clearWindow();
  printLine(console, "");
  printLine(console, std::string(INDENT) + "Result of the run");
  printLine(console, "");
  printCount(console, std::string(INDENT) + "Characters sent", static_cast<float>(score.scoredCount));
  printCount(console, "  copied", static_cast<float>(score.copiedCount));
  printLine(console, "");
  // Shown only when the user stopped early and part of the sent text was left out, so that the
  // smaller count above is explained.
  if (score.scoredCount < score.sentCount) {
    printLine(console, std::string(INDENT) + "(scored up to where the copy stopped; sent in all " +
                           std::to_string(score.sentCount) + ")");
  }
  printCount(console, std::string(INDENT) + "Correct", static_cast<float>(score.tally.correct));
  printCount(console, "  wrong", static_cast<float>(score.tally.wrong));
  printCount(console, "  missed", static_cast<float>(score.tally.missed));
  printCount(console, "  extra", static_cast<float>(score.tally.extra));
  printLine(console, "");
  printCount(console, std::string(INDENT) + "Accuracy", score.accuracyPercent);
  printLine(console, "%");
  printCount(console, std::string(INDENT) + "Effective speed", score.effectiveWpm);
  printLine(console, "wpm");
  if (!score.trouble.empty()) {
    printLine(console, "");
    printLine(console, std::string(INDENT) + "Most often wrong or missed:");
    for (const TroubleCharacter& trouble : score.trouble) printLine(console, troubleLine(trouble));
  }
  // A Koch run without any copy still carries a Koch step; testing for abandonment first keeps its
  // advice off the screen.
  if (score.abandoned()) {
    printLine(console, "");
    printLine(console, std::string(INDENT) + "Nothing was copied: the run counts as abandoned.");
  } else if (score.koch) {
    printLine(console, "");
    printKochStep(console, *score.koch, score.scoredCount);
  }
  if (!logFailure.empty()) {
    printLine(console, "");
    printLine(console, std::string(INDENT) + logFailure);
  }
  printLine(console, "");
  console.printText(std::string(INDENT) + "Press any key for the menu");
  // Keys typed with or after the Esc that ended the run must not skip the result.
  state.platform.keyboard.discardTypeAhead();
  state.platform.keyboard.waitForKey();
}

}  // namespace tonwick
