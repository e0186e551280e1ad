// SPDX-License-Identifier: GPL-3.0-or-later
#include "setup/prompts.h"

#include <optional>

#include "setup/answer_items.h"

namespace tonwick {
namespace {

// Keys typed before the question was shown (during sending, say) are not its answer.
void discardWaitingKeys(Console& console) {
  while (!console.readKeyNoWait().empty()) {
  }
}

}  // namespace

void promptNumber(Console& console, float& setting) {
  discardWaitingKeys(console);
  console.printText(" [");
  console.printNumber(setting);
  console.printText("] ");
  std::optional<float> answer;
  console.readLine([&answer](const std::string& line) {
    // Clears what an earlier call stored, so that no old number is written when the accepted line
    // is empty.
    answer.reset();
    const std::optional<std::string> item = takeAnswerItem(line);
    if (!item) return false;
    // Accepted with answer still unset, which leaves the setting as it was.
    if (item->empty()) return true;
    answer = readAnswerNumber(*item);
    return answer.has_value();
  });
  if (answer) setting = *answer;
}

void promptText(Console& console, std::string& setting) {
  discardWaitingKeys(console);
  console.printText(" [ ");
  console.printText(setting);
  console.printText(" ] ");
  std::optional<std::string> item;
  console.readLine([&item](const std::string& line) {
    item = takeAnswerItem(line);
    return item.has_value();
  });
  // Dereferencing item relies on readLine returning only once the lambda has accepted a line; an
  // accepted line may still hold an empty item, and then the current text stays.
  if (!item->empty()) setting = *item;
}

}  // namespace tonwick
