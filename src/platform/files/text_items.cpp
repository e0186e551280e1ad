// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_items.h"

#include "platform/errors/fatal_error.h"
#include "platform/numbers/decimal_reading.h"
#include "platform/numbers/single_precision.h"

namespace tonwick {
namespace {

constexpr std::uint8_t BLANK = ' ';
constexpr std::uint8_t COMMA = ',';
constexpr std::uint8_t CARRIAGE_RETURN = '\r';
constexpr std::uint8_t LINE_FEED = '\n';

std::uint8_t takeOrFail(CharacterReader& reader) {
  const auto c = reader.peek();
  if (!c) raiseFatal("Input past end of file");
  reader.advance();
  return *c;
}

bool takeIf(CharacterReader& reader, std::uint8_t wanted) {
  if (reader.peek() != wanted) return false;
  reader.advance();
  return true;
}

void takeLineFeedAfterCarriageReturn(CharacterReader& reader) {
  if (reader.peekArrived() == LINE_FEED) reader.advance();
}

// After an item, the separator's companions go with it, so that the next item starts
// clean: a line feed after a carriage return, and after a blank further blanks and then
// one comma or one line end.
void consumeSeparatorTail(CharacterReader& reader, std::uint8_t separator) {
  if (separator == BLANK) {
    while (takeIf(reader, BLANK)) {
    }
    if (takeIf(reader, COMMA)) return;
    if (!takeIf(reader, CARRIAGE_RETURN)) return;
  } else if (separator != CARRIAGE_RETURN) {
    return;
  }
  takeLineFeedAfterCarriageReturn(reader);
}

}  // namespace

std::string collectNumberItem(CharacterReader& reader) {
  std::uint8_t c = takeOrFail(reader);
  while (c == BLANK) c = takeOrFail(reader);

  std::string item;
  // A line feed is no line end: it joins what stands on either side of it, and a carriage
  // return right after line feeds is taken as part of that run, not as a separator.
  bool afterLineFeed = false;
  for (;;) {
    const bool separates = c == COMMA || c == BLANK || (c == CARRIAGE_RETURN && !afterLineFeed);
    if (separates) {
      consumeSeparatorTail(reader, c);
      return item;
    }
    // No text the program holds is longer; an item without end (a device such as
    // /dev/zero) must not grow without bound.
    if (item.size() == TEXT_SIZE_LIMIT) raiseFatal("Overflow");
    item.push_back(static_cast<char>(c));
    afterLineFeed = c == LINE_FEED;
    const auto next = reader.peek();
    if (!next) return item;  // the end of the file ends the last item without error
    reader.advance();
    c = *next;
  }
}

float numberItemValue(const std::string& itemText) { return toSingle(readDecimal(itemText).value); }

std::string collectTextLine(CharacterReader& reader) {
  std::string line;
  std::uint8_t c = takeOrFail(reader);
  bool afterLineFeed = false;
  for (;;) {
    if (c == CARRIAGE_RETURN && !afterLineFeed) {
      takeLineFeedAfterCarriageReturn(reader);
      return line;
    }
    line.push_back(static_cast<char>(c));
    afterLineFeed = c == LINE_FEED;
    if (line.size() == TEXT_SIZE_LIMIT) return line;
    const auto next = reader.peek();
    if (!next) return line;
    reader.advance();
    c = *next;
  }
}

}  // namespace tonwick
