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

// A line-up is judged first by its errors less its correct characters, then by its errors
// alone. So a correct character is worth a missed and an extra one around it ("ABCDE"
// copied as "ABDXE" is C missed, D correct, X extra, not two wrong), but never a run of
// missed ones, and of line-ups alike in that the one with fewer errors wins (one wrong
// character rather than a missed and an extra). Both counts go into one cost: the first
// weighs more than all that the second could add.
using Cost = std::int64_t;

struct Costs {
  Cost correct;
  Cost error;
};

Costs costsFor(std::string_view sent, std::string_view copy) {
  const Cost weight = static_cast<Cost>(sent.size() + copy.size() + 1);
  return {-weight, weight + 1};
}

// Fills the table of `sent` against `copy` row by row, keeping two rows of costs, and
// answers the last row: entry j is the cost of all of `sent` against the first j
// characters of `copy`. With `steps`, also notes for each cell the step it was reached by.
std::vector<Cost> fillTable(std::string_view sent, std::string_view copy, const Costs& costs,
                            std::vector<Step>* steps) {
  const std::size_t columns = copy.size() + 1;
  if (steps != nullptr) steps->assign((sent.size() + 1) * columns, DIAGONAL);
  std::vector<Cost> previous(columns), current(columns);
  for (std::size_t j = 0; j < columns; ++j) {
    previous[j] = static_cast<Cost>(j) * costs.error;
    if (steps != nullptr) (*steps)[j] = COPY_ONLY;
  }
  for (std::size_t i = 1; i <= sent.size(); ++i) {
    current[0] = static_cast<Cost>(i) * costs.error;
    if (steps != nullptr) (*steps)[i * columns] = SENT_ONLY;
    for (std::size_t j = 1; j < columns; ++j) {
      Cost best = previous[j - 1] + (sameSign(sent[i - 1], copy[j - 1]) ? costs.correct : costs.error);
      Step step = DIAGONAL;
      if (previous[j] + costs.error < best) {
        best = previous[j] + costs.error;
        step = SENT_ONLY;
      }
      if (current[j - 1] + costs.error < best) {
        best = current[j - 1] + costs.error;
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
void alignSmall(std::string_view sentForwards, std::string_view copyForwards, const Costs& costs,
                std::vector<AlignedColumn>& out) {
  const std::string sent = reversed(sentForwards);
  const std::string copy = reversed(copyForwards);
  const std::size_t columns = copy.size() + 1;
  std::vector<Step> steps;
  fillTable(sent, copy, costs, &steps);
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

void alignInto(std::string_view sent, std::string_view copy, const Costs& costs,
               std::vector<AlignedColumn>& out) {
  if ((sent.size() + 1) * (copy.size() + 1) <= MAX_CELLS || sent.size() < 2) {
    alignSmall(sent, copy, costs, out);
    return;
  }
  const std::size_t sentCut = sent.size() / 2;
  // The copy is cut where the two halves together cost least.
  const std::vector<Cost> head = fillTable(sent.substr(0, sentCut), copy, costs, nullptr);
  const std::vector<Cost> tail = fillTable(reversed(sent.substr(sentCut)), reversed(copy), costs, nullptr);
  std::size_t copyCut = 0;
  for (std::size_t j = 1; j <= copy.size(); ++j) {
    if (head[j] + tail[copy.size() - j] < head[copyCut] + tail[copy.size() - copyCut]) copyCut = j;
  }
  alignInto(sent.substr(0, sentCut), copy.substr(0, copyCut), costs, out);
  alignInto(sent.substr(sentCut), copy.substr(copyCut), costs, out);
}

}  // namespace

bool sameSign(char sent, char copied) {
  const SignNumbers& numbers = signNumbers();
  return numbers[static_cast<unsigned char>(sent)] == numbers[static_cast<unsigned char>(copied)];
}

std::vector<AlignedColumn> alignCopy(std::string_view sent, std::string_view copy) {
  std::vector<AlignedColumn> columns;
  columns.reserve(std::max(sent.size(), copy.size()));
  alignInto(sent, copy, costsFor(sent, copy), columns);
  return columns;
}

std::size_t copiedStretchOf(std::string_view sent, std::string_view copy) {
  // The costs are alike whichever text is called sent, so a table of the copy against
  // the sent text answers all of the copy against each start of it in one row.
  const std::vector<Cost> ends = fillTable(copy, sent, costsFor(sent, copy), nullptr);
  std::size_t best = 0;
  for (std::size_t end = 1; end < ends.size(); ++end) {
    if (ends[end] <= ends[best]) best = end;
  }
  return best;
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
