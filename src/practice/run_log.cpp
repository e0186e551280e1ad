// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_log.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "alphabet/morse_alphabet.h"
#include "platform/numbers/float_text.h"
#include "records/practice_modes.h"

namespace tonwick {
namespace {

constexpr std::size_t FIELD_COUNT = 13;
constexpr char TAB = '\t';
constexpr float HIGHEST_PERCENT = 100;

std::string textField(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  return field;
}

std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find(TAB);
    fields.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) return fields;
    line.remove_prefix(tab + 1);
  }
}

std::optional<int> wholeNumber(std::string_view field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (field.empty() || error != std::errc() || end != field.data() + field.size() || value < 0)
    return std::nullopt;
  return value;
}

std::optional<float> decimalNumber(std::string_view field) {
  const std::optional<float> value = floatOfText(field);
  if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
  return value;
}

bool digitsIn(std::string_view field, std::size_t from, std::size_t count, int lowest, int highest) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    if (field[i] < '0' || field[i] > '9') return false;
    value = value * 10 + (field[i] - '0');
  }
  return value >= lowest && value <= highest;
}

// 2024-03-09T18:05:41
bool isDateTime(std::string_view field) {
  return field.size() == 19 && field[4] == '-' && field[7] == '-' && field[10] == 'T' && field[13] == ':' &&
         field[16] == ':' && digitsIn(field, 0, 4, 0, 9999) && digitsIn(field, 5, 2, 1, 12) &&
         digitsIn(field, 8, 2, 1, 31) && digitsIn(field, 11, 2, 0, 23) && digitsIn(field, 14, 2, 0, 59) &&
         digitsIn(field, 17, 2, 0, 60);
}

// "no mode random, user, file or koch": the names of the scored modes.
std::string unknownModeReason() {
  std::vector<std::string_view> names;
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.scored()) names.push_back(mode.logName);
  std::string reason = "no mode";
  for (std::size_t i = 0; i < names.size(); ++i) {
    reason += i == 0 ? " " : i + 1 == names.size() ? " or " : ", ";
    reason += names[i];
  }
  return reason;
}

// Answers the reason the line does not parse, or the empty text.
std::string parseLine(std::string_view line, RunLogEntry& entry) {
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.size() != FIELD_COUNT) {
    return std::to_string(fields.size()) + " fields instead of " + std::to_string(FIELD_COUNT);
  }
  if (!isDateTime(fields[0])) return "no date and time of the form 2024-03-09T18:05:41";
  const PracticeMode* mode = practiceModeOfLogName(fields[1]);
  if (mode == nullptr) return unknownModeReason();
  entry.dateTime = fields[0];
  entry.mode = fields[1];
  entry.characters = fields[2];
  if (mode->source == CharacterSource::KochString) {
    const auto count = wholeNumber(fields[2]);
    if (!count || *count < 2 || *count > static_cast<int>(KOCH_ORDER.size()))
      return "no Koch count of 2 to 43";
  }
  const auto overall = decimalNumber(fields[3]);
  const auto character = decimalNumber(fields[4]);
  const auto tone = decimalNumber(fields[5]);
  if (!overall || !character || !tone) return "no speeds and tone";
  entry.overallWpm = *overall;
  entry.characterWpm = *character;
  entry.toneHz = *tone;
  const auto sent = wholeNumber(fields[6]);
  const auto correct = wholeNumber(fields[7]);
  const auto wrong = wholeNumber(fields[8]);
  const auto missed = wholeNumber(fields[9]);
  const auto extra = wholeNumber(fields[10]);
  if (!sent || !correct || !wrong || !missed || !extra) return "no whole counts of characters";
  // Summed wide, so that counts near the top of int cannot overflow.
  if (static_cast<long long>(*correct) + *wrong + *missed != *sent) {
    return "correct, wrong and missed do not add up to the characters sent";
  }
  entry.sent = *sent;
  entry.correct = *correct;
  entry.wrong = *wrong;
  entry.missed = *missed;
  entry.extra = *extra;
  const auto accuracy = decimalNumber(fields[11]);
  if (!accuracy || *accuracy > HIGHEST_PERCENT) return "no accuracy of 0 to 100";
  entry.accuracyPercent = *accuracy;
  entry.mostMissed = fields[12];
  return {};
}

}  // namespace

std::string formatRunLogLine(const RunLogEntry& entry) {
  std::string line;
  const auto add = [&line](const std::string& field, char end = TAB) {
    line += field;
    line += end;
  };
  add(textField(entry.dateTime));
  add(textField(entry.mode));
  add(textField(entry.characters));
  add(shortestText(entry.overallWpm));
  add(shortestText(entry.characterWpm));
  add(shortestText(entry.toneHz));
  add(std::to_string(entry.sent));
  add(std::to_string(entry.correct));
  add(std::to_string(entry.wrong));
  add(std::to_string(entry.missed));
  add(std::to_string(entry.extra));
  add(fixedText(entry.accuracyPercent, 1));
  add(textField(entry.mostMissed), '\n');
  return line;
}

ParsedRunLog parseRunLog(std::string_view text) {
  ParsedRunLog log;
  const std::string_view header = RUN_LOG_HEADER.substr(0, RUN_LOG_HEADER.size() - 1);
  int lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A header may also stand inside the file: two logs joined into one.
    if (line.empty() || line == header) continue;
    RunLogEntry entry;
    std::string reason = parseLine(line, entry);
    if (reason.empty()) {
      log.entries.push_back(std::move(entry));
    } else {
      log.problems.push_back({lineNumber, std::move(reason)});
    }
  }
  return log;
}

}  // namespace tonwick
