// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "alphabet/morse_alphabet.h"
#include "platform/numbers/float_text.h"
#include "records/practice_modes.h"

namespace tonwick {
namespace {

// Writes runs as tab-separated lines and reads them back from bytes that may arrive in pieces of
// any size. RunLogReader::read joins the pieces into lines and takeLine sorts them: a header sets
// which column holds which field, and any other non-empty line is parsed into an entry for the
// callback or noted as a problem with its line number. The column map and the expected number of
// fields carry over from line to line until the next header. After the last read, finish must be
// called, or a last line without a line end is lost.
constexpr char TAB = '\t';
constexpr char LINE_END = '\n';
constexpr float HIGHEST_PERCENT = 100;
// More fields than any version's header names: the line is not split further.
constexpr std::size_t MOST_FIELDS = 256;

// The fields of RUN_LOG_HEADER, in its order.
enum Field : std::size_t {
  // Each value is also an index into headerNames() and into the column map, so this order,
  // RUN_LOG_HEADER and the order in formatRunLogLine must change together.
  DATE_TIME,
  MODE,
  CHARACTERS,
  OVERALL_WPM,
  CHARACTER_WPM,
  TONE_HZ,
  SENT,
  CORRECT,
  WRONG,
  MISSED,
  EXTRA,
  ACCURACY,
  MOST_MISSED,
  // Must stay last: its value is the number of fields above it, which sizes the column map.
  FIELD_COUNT
};

std::string textField(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    // A tab or line end inside a text would split the record, so each control character becomes a
    // space. The cast keeps UTF-8 bytes from 0x80 up, which are negative where char is signed and
    // would be replaced too.
    if (static_cast<unsigned char>(c) < ' ') c = ' ';
  }
  return field;
}

// The fields of a line, or fewer than all of them when there are more than MOST_FIELDS.
std::vector<std::string_view> splitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t tab = line.find(TAB);
    fields.push_back(line.substr(0, tab));
    // Stops after one field beyond MOST_FIELDS, which is how takeLine sees that there are too
    // many. An empty line still gives one empty field, and a tab at the end gives an empty last
    // one. The fields are views into the line and last only as long as its text.
    if (tab == std::string_view::npos || fields.size() > MOST_FIELDS) return fields;
    line.remove_prefix(tab + 1);
  }
}

const std::vector<std::string_view>& headerNames() {
  // The last byte of the header is dropped before the split, so that it does not become part of
  // the last name. The names are split once and kept.
  static const std::vector<std::string_view> names =
      splitFields(RUN_LOG_HEADER.substr(0, RUN_LOG_HEADER.size() - 1));
  return names;
}

std::string countOfFields(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " field" : " fields");
}

std::optional<int> wholeNumber(std::string_view field) {
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // The whole field must be the number: "12a" stops before its end, " 12" does not start with a
  // digit, and a value beyond int sets the error.
  if (field.empty() || error != std::errc() || end != field.data() + field.size() || value < 0)
    return std::nullopt;
  return value;
}

std::optional<float> decimalNumber(std::string_view field) {
  const std::optional<float> value = floatOfText(field);
  // NaN has to go here, since it compares false with everything and would pass the later test
  // against HIGHEST_PERCENT.
  if (!value || !std::isfinite(*value) || *value < 0) return std::nullopt;
  return value;
}

std::optional<int> digitsIn(std::string_view field, std::size_t from, std::size_t count) {
  int value = 0;
  for (std::size_t i = from; i < from + count; ++i) {
    // Digits only, so no sign or space gets in. The caller makes sure that the field reaches to
    // `from + count`.
    if (field[i] < '0' || field[i] > '9') return std::nullopt;
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

int daysInMonth(int year, int month) {
  constexpr int DAYS[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  // `month` must be 1 to 12, as it indexes the table. 2000 and 2024 are leap years, 1900 is not.
  return month == 2 && leap ? 29 : DAYS[month - 1];
}

// 2024-03-09T18:05:41, a day that exists (no 31 February).
bool isDateTime(std::string_view field) {
  // The length is tested first, so that the fixed positions here and in digitsIn lie within the
  // field.
  if (field.size() != 19 || field[4] != '-' || field[7] != '-' || field[10] != 'T' || field[13] != ':' ||
      field[16] != ':')
    return false;
  const auto year = digitsIn(field, 0, 4);
  const auto month = digitsIn(field, 5, 2);
  const auto day = digitsIn(field, 8, 2);
  const auto hours = digitsIn(field, 11, 2);
  const auto minutes = digitsIn(field, 14, 2);
  const auto seconds = digitsIn(field, 17, 2);
  if (!year || !month || !day || !hours || !minutes || !seconds) return false;
  // The month is checked before daysInMonth is called with it. Second 60 is let through for a leap
  // second; lower bounds for the times are not needed, as digitsIn gives no negative number.
  return *month >= 1 && *month <= 12 && *day >= 1 && *day <= daysInMonth(*year, *month) && *hours <= 23 &&
         *minutes <= 59 && *seconds <= 60;
}

// "no mode random, user, file or koch": the names of the scored modes.
std::string unknownModeReason() {
  std::vector<std::string_view> names;
  for (const PracticeMode& mode : PRACTICE_MODES)
    if (mode.scored()) names.push_back(mode.logName);
  std::string reason = "no mode";
  for (std::size_t i = 0; i < names.size(); ++i) {
    // Three names a, b and c give " a, b or c".
    reason += i == 0 ? " " : i + 1 == names.size() ? " or " : ", ";
    reason += names[i];
  }
  return reason;
}

// The fields of a line by their place in RUN_LOG_HEADER; a field the header of the log
// does not name is absent.
class LineFields {
 public:
  // Keeps references only, so both vectors must outlive it; takeLine uses it within one call.
  LineFields(const std::vector<std::string_view>& fields, const std::vector<int>& columnOfField)
      : fields_(fields), columnOfField_(columnOfField) {}
  std::optional<std::string_view> operator[](Field field) const {
    const int column = columnOfField_[field];
    if (column < 0) return std::nullopt;
    // The column is within the line because takeLine has already compared the number of fields
    // with that of the header.
    return fields_[static_cast<std::size_t>(column)];
  }

 private:
  const std::vector<std::string_view>& fields_;
  const std::vector<int>& columnOfField_;
};

// Answers the reason the line does not parse, or the empty text.
std::string parseLine(const LineFields& fields, RunLogEntry& entry) {
  // What the report needs; the tone, the wrong and missed counts and the most missed
  // characters may be absent (a log of a version without them).
  for (const Field needed :
       {DATE_TIME, MODE, CHARACTERS, OVERALL_WPM, CHARACTER_WPM, SENT, CORRECT, EXTRA, ACCURACY}) {
    // These fields are tested first, so that the code below may dereference them without asking
    // again. On a failure `entry` may be partly filled; takeLine then drops it.
    if (!fields[needed]) return "no field " + std::string(headerNames()[needed]) + " in the log's header";
  }
  if (!isDateTime(*fields[DATE_TIME])) return "no date and time of the form 2024-03-09T18:05:41";
  const PracticeMode* mode = practiceModeOfLogName(*fields[MODE]);
  if (mode == nullptr) return unknownModeReason();
  entry.dateTime = *fields[DATE_TIME];
  entry.mode = *fields[MODE];
  entry.characters = *fields[CHARACTERS];
  if (mode->source == CharacterSource::KochString) {
    const auto count = wholeNumber(entry.characters);
    if (!count || *count < 2 || *count > static_cast<int>(KOCH_ORDER.size()))
      return "no Koch count of 2 to 43";
  }
  const auto overall = decimalNumber(*fields[OVERALL_WPM]);
  const auto character = decimalNumber(*fields[CHARACTER_WPM]);
  // An absent field counts as 0, while one that is present but malformed stays empty and fails the
  // line. The wrong and missed counts below work the same way.
  const auto tone = fields[TONE_HZ] ? decimalNumber(*fields[TONE_HZ]) : std::optional<float>(0.0f);
  if (!overall || !character || !tone) return "no speeds and tone";
  entry.overallWpm = *overall;
  entry.characterWpm = *character;
  entry.toneHz = *tone;
  const auto sent = wholeNumber(*fields[SENT]);
  const auto correct = wholeNumber(*fields[CORRECT]);
  const auto wrong = fields[WRONG] ? wholeNumber(*fields[WRONG]) : std::optional<int>(0);
  const auto missed = fields[MISSED] ? wholeNumber(*fields[MISSED]) : std::optional<int>(0);
  const auto extra = wholeNumber(*fields[EXTRA]);
  if (!sent || !correct || !wrong || !missed || !extra) return "no whole counts of characters";
  // Summed wide, so that counts near the top of int cannot overflow.
  const long long scored = static_cast<long long>(*correct) + *wrong + *missed;
  // With both columns present the sum must be exact: 45 correct, 3 wrong and 2 missed for 50 sent.
  // If either is absent its share is unknown, so 45 and 3 pass for 50 and only a sum above the
  // sent count is refused.
  if (fields[WRONG] && fields[MISSED] ? scored != *sent : scored > *sent) {
    return "correct, wrong and missed do not add up to the characters sent";
  }
  entry.sent = *sent;
  entry.correct = *correct;
  entry.wrong = *wrong;
  entry.missed = *missed;
  entry.extra = *extra;
  if (*fields[ACCURACY] == RUN_ABANDONED) {
    entry.abandoned = true;
  } else {
    const auto accuracy = decimalNumber(*fields[ACCURACY]);
    if (!accuracy || *accuracy > HIGHEST_PERCENT)
      return "no accuracy of 0 to 100 nor " + std::string(RUN_ABANDONED);
    entry.accuracyPercent = *accuracy;
  }
  entry.mostMissed = fields[MOST_MISSED].value_or("");
  return {};
}

// For each field of RUN_LOG_HEADER, its column among `names`, or -1.
std::vector<int> columnsNamed(const std::vector<std::string_view>& names) {
  std::vector<int> columnOfField(FIELD_COUNT, -1);
  for (std::size_t field = 0; field < FIELD_COUNT; ++field) {
    // Matching by name lets a log have its columns in another order or with further ones, which
    // are ignored. Of two columns with the same name the first counts.
    const auto found = std::find(names.begin(), names.end(), headerNames()[field]);
    if (found != names.end()) columnOfField[field] = static_cast<int>(found - names.begin());
  }
  return columnOfField;
}

}  // namespace

std::string formatRunLogLine(const RunLogEntry& entry) {
  std::string line;
  const auto add = [&line](const std::string& field, char end = TAB) {
    line += field;
    line += end;
  };
  // textField guards the free texts; the numbers are written by the formatters.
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
  // The word takes the place of the number in the same column, and parseLine tests for it before
  // it tries a number.
  add(entry.abandoned ? std::string(RUN_ABANDONED) : fixedText(entry.accuracyPercent, 1));
  add(textField(entry.mostMissed), LINE_END);
  return line;
}

// Starts with the columns of RUN_LOG_HEADER, so lines that come before any header are read in the
// current layout.
RunLogReader::RunLogReader(std::function<void(const RunLogEntry&)> takeEntry)
    : takeEntry_(std::move(takeEntry)), columnOfField_(columnsNamed(headerNames())), columns_(FIELD_COUNT) {}

void RunLogReader::read(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find(LINE_END);
    const std::string_view part = bytes.substr(0, end);
    if (!lineTooLong_) {
      // Tested before the append, so the buffer never grows beyond LONGEST_RUN_LOG_LINE even if no
      // line end comes. Once over, the rest of the line is skipped and only its end is looked for.
      if (line_.size() + part.size() > LONGEST_RUN_LOG_LINE) {
        lineTooLong_ = true;
        line_.clear();
      } else {
        line_.append(part);
      }
    }
    // An unfinished line stays in line_, or its flag in lineTooLong_, for the next call to go on
    // with.
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    ++lineNumber_;
    if (lineTooLong_) {
      addProblem("longer than " + std::to_string(LONGEST_RUN_LOG_LINE) + " bytes");
    } else {
      takeLine(line_);
    }
    line_.clear();
    lineTooLong_ = false;
  }
}

void RunLogReader::finish() {
  // With nothing pending there is no line to end, so a log that ends with a line end gains no
  // further line number, and a second call does nothing.
  if (line_.empty() && !lineTooLong_) return;
  read(std::string_view(&LINE_END, 1));
}

void RunLogReader::takeLine(std::string_view line) {
  // Takes off the carriage return of a CRLF line end, which would otherwise cling to the last
  // field or make a blank line look filled.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (line.empty()) return;
  const std::vector<std::string_view> fields = splitFields(line);
  if (fields.size() > MOST_FIELDS) return addProblem("more than " + countOfFields(MOST_FIELDS));
  // A header, at the top or further down where two logs were joined into one.
  if (fields[0] == headerNames()[DATE_TIME]) {
    // Only column numbers are kept, not the names, which are views into a line buffer that is
    // about to be cleared.
    columnOfField_ = columnsNamed(fields);
    columns_ = fields.size();
    return;
  }
  if (fields.size() != columns_) {
    return addProblem(countOfFields(fields.size()) + " instead of " + std::to_string(columns_));
  }
  RunLogEntry entry;
  std::string reason = parseLine(LineFields(fields, columnOfField_), entry);
  if (!reason.empty()) return addProblem(std::move(reason));
  // The entry is a local that ends with this call, so a callback that wants to keep it must copy
  // it.
  takeEntry_(entry);
}

void RunLogReader::addProblem(std::string reason) {
  // Past the limit problems are only counted, so a log full of bad lines cannot fill the memory
  // with reasons.
  if (problems_.size() < RUN_LOG_PROBLEMS_NAMED) {
    problems_.push_back({lineNumber_, std::move(reason)});
  } else {
    ++problemsNotNamed_;
  }
}

ParsedRunLog parseRunLog(std::string_view text) {
  ParsedRunLog log;
  RunLogReader reader([&log](const RunLogEntry& entry) { log.entries.push_back(entry); });
  reader.read(text);
  // Comes before the problems are fetched, because the last line may add an entry or a problem of
  // its own.
  reader.finish();
  log.problems = reader.problems();
  log.problemsNotNamed = reader.problemsNotNamed();
  return log;
}

}  // namespace tonwick
