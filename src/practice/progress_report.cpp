// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/progress_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>

#include "platform/numbers/float_text.h"
#include "practice/run_score.h"
#include "records/practice_modes.h"

namespace tonwick {
namespace {

// Gathers scored runs into bounded tables and prints them as the text of a progress report.
// ProgressTally::add files a run under the last runs, its Koch count and its day; progressReport
// then reads the tally alone, so a run added later is not in the text. Koch and day accuracies are
// computed from character counts by accuracyOf, while the last runs show the accuracy the log
// holds. Mode, characters and most missed texts go through printableText before they are cut or
// padded, because an escape is wider than the byte it replaces.
constexpr std::size_t DATE_LENGTH = 10;  // 2024-03-09
constexpr std::size_t CHARACTERS_COLUMNS = 12;
// Every line of the report fits an 80-column terminal; the most missed characters take what
// the columns before them leave.
constexpr std::size_t LINE_COLUMNS = 80;
constexpr std::size_t MODE_COLUMNS = 7;

std::string percent(float value) { return fixedText(value, 1) + " %"; }

// Columns a UTF-8 text takes on the terminal: one for each character.
std::size_t columnsOf(std::string_view text) {
  // Counts the bytes that do not continue a sequence (those are 10xxxxxx), so "é", two bytes long,
  // takes one column.
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padRight(std::string text, std::size_t columns) {
  const std::size_t used = columnsOf(text);
  // A text already wide enough comes back whole and pushes the later columns right; callers with
  // texts of open length cut them first.
  if (used < columns) text.append(columns - used, ' ');
  return text;
}

std::string padLeft(const std::string& text, std::size_t columns) {
  const std::size_t used = columnsOf(text);
  return used < columns ? std::string(columns - used, ' ') + text : text;
}

// A long user string or file name is cut to its column, never inside a character.
std::string cutToColumns(const std::string& text, std::size_t columns) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    // The cut falls on the first byte of the first character too many: "aéb" cut to 2 columns
    // stops at the b, index 3, and gives "aé".
    if (seen++ == columns) return text.substr(0, i);
  }
  return text;
}

// As many of the most missed characters ("Q:3 G:2 E:1") as fit in the columns, whole; a
// first one too long for them (only a damaged log holds such) cut to them.
std::string fittedItems(const std::string& text, std::size_t columns) {
  std::string fitted;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(start, end - start);
    const std::string longer = fitted.empty() ? item : fitted + " " + item;
    // cutToColumns changes a text only when it is too wide, so a difference means that this item
    // no longer fits. In 10 columns "Q:3 G:2 E:1" gives "Q:3 G:2", as the third item would make
    // 11.
    if (cutToColumns(longer, columns) != longer) return fitted.empty() ? cutToColumns(item, columns) : fitted;
    fitted = longer;
    start = end + 1;
  }
  return fitted;
}

float accuracyOf(long long correct, long long counted) {
  if (counted <= 0) return 0;
  // Rounds to a tenth of a percent: 47 of 53 is 886.8 thousandths, rounded to 887, so 88.7. The
  // Koch pass mark is compared with this rounded value, so 1799 of 2000 (89.95 %) becomes 90.0 and
  // reaches a mark of 90.
  return static_cast<float>(std::round(1000.0 * static_cast<double>(correct) / static_cast<double>(counted)) /
                            10);
}

std::string bar(float accuracyPercent, const BarGlyphs& glyphs) {
  // The clamp keeps the bar between 0 and BAR_CELLS cells whatever value comes in. 88.7 % of 40
  // cells is 35.48.
  const double cells = std::clamp(accuracyPercent, 0.0f, 100.0f) * BAR_CELLS / 100.0;
  std::string text;
  if (glyphs.eighths.empty()) {
    for (long i = 0; i < std::lround(cells); ++i) text += glyphs.full;
    return text;
  }
  // Rounded once, in eighths, so that a nearly full last cell carries into a whole one: 35.48
  // cells are 284 eighths, which draw 35 full cells and the glyph for 4 eighths, at index 3.
  const long eighths = std::lround(cells * 8);
  for (long i = 0; i < eighths / 8; ++i) text += glyphs.full;
  if (eighths % 8 != 0) text += glyphs.eighths[static_cast<std::size_t>(eighths % 8 - 1)];
  return text;
}

void lastRuns(const std::deque<RunLogEntry>& entries, std::string& out) {
  out += "Last runs\n";
  out += "date        time      mode    characters   wpm        sent  accuracy  missed\n";
  for (const RunLogEntry& e : entries) {
    // Relies on a date and time of the checked form, where the T sits at DATE_LENGTH; it is
    // skipped and two spaces take its place. A text shorter than that would make substr throw.
    std::string line = e.dateTime.substr(0, DATE_LENGTH) + "  " + e.dateTime.substr(DATE_LENGTH + 1) + "  ";
    line += padRight(cutToColumns(printableText(e.mode), MODE_COLUMNS), MODE_COLUMNS + 1);
    line += padRight(cutToColumns(printableText(e.characters), CHARACTERS_COLUMNS), CHARACTERS_COLUMNS + 1);
    line += padRight(shortestText(e.overallWpm) + "/" + shortestText(e.characterWpm), 9);
    line += padLeft(std::to_string(e.sent), 6);
    line += padLeft(e.abandoned ? std::string(RUN_ABANDONED) : percent(e.accuracyPercent), 10);
    // Measured from the line as built, because long speeds can widen it. With usual widths the
    // line is 68 columns, 70 with the gap, which leaves 10 for the missed characters.
    const std::size_t used = columnsOf(line) + 2;
    const std::string missed =
        used < LINE_COLUMNS ? fittedItems(printableText(e.mostMissed), LINE_COLUMNS - used) : "";
    if (!missed.empty()) line += "  " + missed;
    out += line + "\n";
  }
}

void kochCounts(const std::map<int, ProgressTally::KochCount>& byCount, std::string& out) {
  if (byCount.empty()) return;
  out += "\nKoch characters\n";
  out += "count  runs  best accuracy  passed\n";
  for (const auto& [count, best] : byCount) {
    // A count whose runs were all too short has no best accuracy: it shows "-" and, through
    // value_or(0), "no".
    out += padLeft(std::to_string(count), 5) + padLeft(std::to_string(best.runs), 6) +
           padLeft(best.bestAccuracyPercent ? percent(*best.bestAccuracyPercent) : "-", 15) + "  " +
           (best.bestAccuracyPercent.value_or(0) >= KOCH_PASS_PERCENT ? "yes" : "no") + "\n";
  }
}

void days(const ProgressTally& tally, const BarGlyphs& glyphs, std::string& out) {
  out += "\nAccuracy by day\n";
  if (const long long runs = tally.runsOfDaysNotShown(); runs > 0) {
    out += "(" + std::to_string(runs) + (runs == 1 ? " run" : " runs") + " of earlier days not shown)\n";
  }
  // The map is ordered by its ISO date keys, which sort as text in calendar order, so the earliest
  // day comes first.
  for (const auto& [date, day] : tally.days()) {
    const float accuracy = accuracyOf(day.correct, day.counted);
    out += date + " " + padLeft(std::to_string(day.runs), 4) + (day.runs == 1 ? " run " : " runs") +
           padLeft(percent(accuracy), 9) + " |" + bar(accuracy, glyphs) + "\n";
  }
}

// The length of the UTF-8 sequence of a printable character at the start of `text`, or 0
// for a control character, a byte that starts no valid sequence, or a cut one.
std::size_t printableSequence(std::string_view text) {
  // Reads the first byte at once, so `text` must not be empty; printableText calls this only while
  // bytes are left.
  const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7F) return 1;
  std::size_t length = 0;
  char32_t code = 0;
  // C0 and C1 are left out because they could only start overlong forms, and F5 upwards because
  // they lie beyond Unicode. The mask keeps the payload bits of the lead byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(i) & 0x3F);
  }
  // The lowest code that needs each length, indexed by length. E0 80 80 decodes to 0, below 0x800,
  // and is refused as overlong.
  constexpr char32_t SHORTEST[] = {0, 0, 0x80, 0x800, 0x10000};
  const bool overlong = code < SHORTEST[length];
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // U+0080 to U+009F are valid UTF-8 but control characters, which some terminals obey as they do
  // an escape sequence.
  const bool c1Control = code >= 0x80 && code < 0xA0;
  if (overlong || surrogate || c1Control || code > 0x10FFFF) return 0;
  return length;
}

}  // namespace

BarGlyphs BarGlyphs::blockElements() {
  // The partial glyphs must run from one eighth to seven, since bar() picks them by the number of
  // eighths less one.
  return {"\u2588", {"\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"}};
}

BarGlyphs BarGlyphs::ascii() { return {"#", {}}; }

void ProgressTally::add(const RunLogEntry& entry) {
  // Abandoned runs enter here too, so empty() turns false with the first run of either kind. The
  // oldest run leaves once there are more than LAST_RUNS_SHOWN.
  lastRuns_.push_back(entry);
  if (lastRuns_.size() > LAST_RUNS_SHOWN) lastRuns_.pop_front();
  // A run left without a copy counts nowhere else.
  if (entry.abandoned) return;
  if (const PracticeMode* mode = practiceModeOfLogName(entry.mode);
      mode != nullptr && mode->source == CharacterSource::KochString) {
    int count = 0;
    std::from_chars(entry.characters.data(), entry.characters.data() + entry.characters.size(), count);
    KochCount& best = kochCounts_[count];
    ++best.runs;
    // Only a sample that can tell counts for the best; its accuracy is taken from the
    // counts, as a day's is.
    if (entry.sent >= KOCH_SAMPLE_CHARACTERS) {
      // Extra characters count against the copy: 45 correct of 50 sent with 3 extra is 45 of 53,
      // or 84.9 %. A first sample at 0 % still sets a value, so the table shows 0.0 % and not "-".
      best.bestAccuracyPercent =
          std::max(best.bestAccuracyPercent.value_or(0),
                   accuracyOf(entry.correct, static_cast<long long>(entry.sent) + entry.extra));
    }
  }
  const std::string date = entry.dateTime.substr(0, DATE_LENGTH);
  // Only a new date can need room. When the table is full, a date before the earliest kept is
  // merely counted, and a later one pushes the earliest out, with its runs added to the same
  // count. Further runs of a day pushed out are then earlier than all kept days and are counted
  // too.
  if (days_.size() == MOST_DAYS_SHOWN && !days_.contains(date)) {
    if (date < days_.begin()->first) {
      ++runsOfDaysNotShown_;
      return;
    }
    runsOfDaysNotShown_ += days_.begin()->second.runs;
    days_.erase(days_.begin());
  }
  Day& day = days_[date];
  ++day.runs;
  day.correct += entry.correct;
  day.counted += static_cast<long long>(entry.sent) + entry.extra;
}

std::string progressReport(const ProgressTally& tally, const BarGlyphs& glyphs) {
  if (tally.empty()) return "No scored runs in the log yet.\n";
  std::string out;
  lastRuns(tally.lastRuns(), out);
  kochCounts(tally.kochCounts(), out);
  days(tally, glyphs, out);
  return out;
}

std::string progressReport(const ParsedRunLog& log, const BarGlyphs& glyphs) {
  ProgressTally tally;
  // Entries go in by their order in the log, so the last runs are the last lines, not the latest
  // dates.
  for (const RunLogEntry& entry : log.entries) tally.add(entry);
  return progressReport(tally, glyphs);
}

std::string printableText(std::string_view text) {
  constexpr char HEX[] = "0123456789ABCDEF";
  std::string shown;
  while (!text.empty()) {
    std::size_t length = printableSequence(text);
    if (length > 0) {
      shown.append(text.substr(0, length));
    } else {
      const auto byte = static_cast<unsigned char>(text[0]);
      // The high half of the byte gives the first digit, the low half the second: 0x1B becomes
      // \x1B. Only one byte is consumed, so a cut sequence E2 82 shows as \xE2\x82 and reading
      // resumes at the very next byte.
      shown += {'\\', 'x', HEX[byte >> 4], HEX[byte & 0xF]};
      length = 1;
    }
    text.remove_prefix(length);
  }
  return shown;
}

}  // namespace tonwick
