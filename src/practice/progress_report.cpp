// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/progress_report.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include "platform/numbers/float_text.h"
#include "practice/run_score.h"
#include "records/practice_modes.h"

namespace tonwick {
namespace {

constexpr std::size_t DATE_LENGTH = 10;  // 2024-03-09
constexpr std::size_t CHARACTERS_COLUMNS = 12;

std::string percent(float value) { return fixedText(value, 1) + " %"; }

// Columns a UTF-8 text takes on the terminal: one for each character.
std::size_t columnsOf(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(
      text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string padRight(std::string text, std::size_t columns) {
  const std::size_t used = columnsOf(text);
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
    if (seen++ == columns) return text.substr(0, i);
  }
  return text;
}

float accuracyOf(long long correct, long long counted) {
  if (counted <= 0) return 0;
  return static_cast<float>(std::round(1000.0 * static_cast<double>(correct) / static_cast<double>(counted)) /
                            10);
}

std::string bar(float accuracyPercent, const BarGlyphs& glyphs) {
  const double cells = std::clamp(accuracyPercent, 0.0f, 100.0f) * BAR_CELLS / 100.0;
  std::string text;
  if (glyphs.eighths.empty()) {
    for (long i = 0; i < std::lround(cells); ++i) text += glyphs.full;
    return text;
  }
  const long eighths = std::lround(cells * 8);
  for (long i = 0; i < eighths / 8; ++i) text += glyphs.full;
  if (eighths % 8 != 0) text += glyphs.eighths[static_cast<std::size_t>(eighths % 8 - 1)];
  return text;
}

void lastRuns(const std::vector<RunLogEntry>& entries, std::string& out) {
  out += "Last runs\n";
  out += "date        time      mode    characters   wpm        sent  accuracy  most missed\n";
  const std::size_t first = entries.size() > LAST_RUNS_SHOWN ? entries.size() - LAST_RUNS_SHOWN : 0;
  for (std::size_t i = first; i < entries.size(); ++i) {
    const RunLogEntry& e = entries[i];
    std::string line = e.dateTime.substr(0, DATE_LENGTH) + "  " + e.dateTime.substr(DATE_LENGTH + 1) + "  ";
    line += padRight(e.mode, 8);
    line += padRight(cutToColumns(e.characters, CHARACTERS_COLUMNS), CHARACTERS_COLUMNS + 1);
    line += padRight(shortestText(e.overallWpm) + "/" + shortestText(e.characterWpm), 9);
    line += padLeft(std::to_string(e.sent), 6);
    line += padLeft(percent(e.accuracyPercent), 10);
    if (!e.mostMissed.empty()) line += "  " + e.mostMissed;
    out += line + "\n";
  }
}

void kochCounts(const std::vector<RunLogEntry>& entries, std::string& out) {
  struct Best {
    int runs = 0;
    float accuracyPercent = 0;
  };
  std::map<int, Best> byCount;
  for (const RunLogEntry& e : entries) {
    const PracticeMode* mode = practiceModeOfLogName(e.mode);
    if (mode == nullptr || mode->source != CharacterSource::KochString) continue;
    int count = 0;
    std::from_chars(e.characters.data(), e.characters.data() + e.characters.size(), count);
    Best& best = byCount[count];
    ++best.runs;
    best.accuracyPercent = std::max(best.accuracyPercent, e.accuracyPercent);
  }
  if (byCount.empty()) return;
  out += "\nKoch characters\n";
  out += "count  runs  best accuracy  passed\n";
  for (const auto& [count, best] : byCount) {
    out += padLeft(std::to_string(count), 5) + padLeft(std::to_string(best.runs), 6) +
           padLeft(percent(best.accuracyPercent), 15) + "  " +
           (best.accuracyPercent >= KOCH_PASS_PERCENT ? "yes" : "no") + "\n";
  }
}

void days(const std::vector<RunLogEntry>& entries, const BarGlyphs& glyphs, std::string& out) {
  struct Day {
    int runs = 0;
    long long correct = 0;
    long long counted = 0;
  };
  std::map<std::string, Day> byDate;  // ISO dates sort by time
  for (const RunLogEntry& e : entries) {
    Day& day = byDate[e.dateTime.substr(0, DATE_LENGTH)];
    ++day.runs;
    day.correct += e.correct;
    day.counted += static_cast<long long>(e.sent) + e.extra;
  }
  out += "\nAccuracy by day\n";
  for (const auto& [date, day] : byDate) {
    const float accuracy = accuracyOf(day.correct, day.counted);
    out += date + padLeft(std::to_string(day.runs), 5) + (day.runs == 1 ? " run " : " runs") +
           padLeft(percent(accuracy), 9) + " |" + bar(accuracy, glyphs) + "\n";
  }
}

}  // namespace

BarGlyphs BarGlyphs::blockElements() {
  return {"\u2588", {"\u258F", "\u258E", "\u258D", "\u258C", "\u258B", "\u258A", "\u2589"}};
}

BarGlyphs BarGlyphs::ascii() { return {"#", {}}; }

std::string progressReport(const ParsedRunLog& log, const BarGlyphs& glyphs) {
  if (log.entries.empty()) return "No scored runs in the log yet.\n";
  std::string out;
  lastRuns(log.entries, out);
  kochCounts(log.entries, out);
  days(log.entries, glyphs, out);
  return out;
}

}  // namespace tonwick
