// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/copy_alignment.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "alphabet/morse_alphabet.h"
#include "alphabet/text_lookup.h"

namespace tonwick {
namespace {

// Beyond this many cells of the table the texts are first cut in two, where the cut
// costs nothing (the split of Hirschberg's algorithm), so that an hour at 50 wpm needs a
// few megabytes and not hundreds.
constexpr std::size_t MAX_CELLS = std::size_t{4} << 20;

enum Step : std::uint8_t { DIAGONAL, SENT_ONLY, COPY_ONLY };

// For each byte, the first table entry with its Morse code, or a number of its own for a
// byte that is no sign; two bytes stand for the same sign when their numbers agree. Made
// once, as the alignment asks for every cell of its table.
using SignNumbers = std::array<int, 256>;

SignNumbers makeSignNumbers() {
  SignNumbers numbers{};
  for (int byte = 0; byte < 256; ++byte) {
    const char character = static_cast<char>(byte);
    const TextLookup lookup = lookupTextCharacter(std::string_view(&character, 1));
    numbers[static_cast<std::size_t>(byte)] = SYMBOL_COUNT + byte;
    if (lookup.kind != TextLookupKind::Send) continue;
    const std::string_view code = MORSE_SIGNS[static_cast<std::size_t>(lookup.index)].code;
    for (int entry = 0; entry <= lookup.index; ++entry) {
      if (MORSE_SIGNS[static_cast<std::size_t>(entry)].code == code) {
        numbers[static_cast<std::size_t>(byte)] = entry;
        break;
      }
    }
  }
  return numbers;
}

const SignNumbers& signNumbers() {
  static const SignNumbers numbers = makeSignNumbers();
  return numbers;
}

// Fills the edit-distance table of `sent` against `copy` row by row, keeping two rows of
// costs, and answers the last row: entry j is the cost of all of `sent` against the first
// j characters of `copy`. With `steps`, also notes for each cell the step it was reached by.
std::vector<std::size_t> fillTable(std::string_view sent, std::string_view copy, std::vector<Step>* steps) {
  const std::size_t columns = copy.size() + 1;
  if (steps != nullptr) steps->assign((sent.size() + 1) * columns, DIAGONAL);
  std::vector<std::size_t> previous(columns), current(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    previous[j] = j;
    if (steps != nullptr) (*steps)[j] = COPY_ONLY;
  }
  for (std::size_t i = 1; i <= sent.size(); ++i) {
    current[0] = i;
    if (steps != nullptr) (*steps)[i * columns] = SENT_ONLY;
    for (std::size_t j = 1; j < columns; ++j) {
      // Ties go to the diagonal, so that a swapped pair counts as two wrong characters.
      std::size_t best = previous[j - 1] + (sameSign(sent[i - 1], copy[j - 1]) ? 0 : 1);
      Step step = DIAGONAL;
      if (previous[j] + 1 < best) {
        best = previous[j] + 1;
        step = SENT_ONLY;
      }
      if (current[j - 1] + 1 < best) {
        best = current[j - 1] + 1;
        step = COPY_ONLY;
      }
      current[j] = best;
      if (steps != nullptr) (*steps)[i * columns + j] = step;
    }
    std::swap(previous, current);
  }
  return previous;
}

std::string reversed(std::string_view text) { return std::string(text.rbegin(), text.rend()); }

// The table is filled from the ends of the texts and read from their starts, so that of
// equally good alignments the one that matches the copy earliest wins: a copy that stops
// early has its missed characters at the end.
void alignSmall(std::string_view sentForwards, std::string_view copyForwards,
                std::vector<AlignedColumn>& out) {
  const std::string sent = reversed(sentForwards);
  const std::string copy = reversed(copyForwards);
  const std::size_t columns = copy.size() + 1;
  std::vector<Step> steps;
  fillTable(sent, copy, &steps);
  std::size_t i = sent.size();
  std::size_t j = copy.size();
  while (i > 0 || j > 0) {
    switch (steps[i * columns + j]) {
      case DIAGONAL: {
        const char s = sent[--i];
        const char c = copy[--j];
        out.push_back({sameSign(s, c) ? AlignedKind::Correct : AlignedKind::Wrong, s, c});
        break;
      }
      case SENT_ONLY:
        out.push_back({AlignedKind::Missed, sent[--i], 0});
        break;
      case COPY_ONLY:
        out.push_back({AlignedKind::Extra, 0, copy[--j]});
        break;
    }
  }
}

void alignInto(std::string_view sent, std::string_view copy, std::vector<AlignedColumn>& out) {
  if ((sent.size() + 1) * (copy.size() + 1) <= MAX_CELLS || sent.size() < 2) {
    alignSmall(sent, copy, out);
    return;
  }
  const std::size_t sentCut = sent.size() / 2;
  // The copy is cut where the two halves together cost least.
  const std::vector<std::size_t> head = fillTable(sent.substr(0, sentCut), copy, nullptr);
  const std::vector<std::size_t> tail = fillTable(reversed(sent.substr(sentCut)), reversed(copy), nullptr);
  std::size_t copyCut = 0;
  for (std::size_t j = 1; j <= copy.size(); ++j) {
    if (head[j] + tail[copy.size() - j] < head[copyCut] + tail[copy.size() - copyCut]) copyCut = j;
  }
  alignInto(sent.substr(0, sentCut), copy.substr(0, copyCut), out);
  alignInto(sent.substr(sentCut), copy.substr(copyCut), out);
}

}  // namespace

bool sameSign(char sent, char copied) {
  const SignNumbers& numbers = signNumbers();
  return numbers[static_cast<unsigned char>(sent)] == numbers[static_cast<unsigned char>(copied)];
}

std::vector<AlignedColumn> alignCopy(std::string_view sent, std::string_view copy) {
  std::vector<AlignedColumn> columns;
  columns.reserve(std::max(sent.size(), copy.size()));
  alignInto(sent, copy, columns);
  return columns;
}

CopyTally tallyOf(const std::vector<AlignedColumn>& columns) {
  CopyTally tally;
  for (const AlignedColumn& column : columns) {
    switch (column.kind) {
      case AlignedKind::Correct:
        ++tally.correct;
        break;
      case AlignedKind::Wrong:
        ++tally.wrong;
        break;
      case AlignedKind::Missed:
        ++tally.missed;
        break;
      case AlignedKind::Extra:
        ++tally.extra;
        break;
    }
  }
  return tally;
}

}  // namespace tonwick
