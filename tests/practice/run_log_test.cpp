// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "practice/progress_report.h"

namespace tonwick {
namespace {

RunLogEntry entry(std::string dateTime, std::string mode, std::string characters, int sent, int correct,
                  float accuracyPercent) {
  return {std::move(dateTime),
          std::move(mode),
          std::move(characters),
          12.5f,
          20,
          750,
          sent,
          correct,
          sent - correct,
          0,
          0,
          accuracyPercent,
          "Q:2"};
}

TEST(RunLog, LinesReadBackAsWritten) {
  const RunLogEntry first{
      "2024-03-09T18:05:41", "koch", "12", 12.5f, 20, 640, 120, 109, 6, 5, 3, 86.6f, "Q:4 G:2"};
  const RunLogEntry second{"2024-03-10T07:00:00", "user", "AB\tC", 5, 15, 750, 10, 10, 0, 0, 0, 100, ""};
  const std::string text = std::string(RUN_LOG_HEADER) + formatRunLogLine(first) + formatRunLogLine(second);
  EXPECT_EQ(formatRunLogLine(first),
            "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\t86.6\tQ:4 G:2\n");

  const ParsedRunLog log = parseRunLog(text);
  EXPECT_TRUE(log.problems.empty());
  ASSERT_EQ(log.entries.size(), 2u);
  EXPECT_EQ(log.entries[0], first);
  RunLogEntry secondAsRead = second;
  secondAsRead.characters = "AB C";  // a tab cannot split the line
  EXPECT_EQ(log.entries[1], secondAsRead);
}

TEST(RunLog, LinesThatDoNotParseAreNamedAndSkipped) {
  const std::string good = "2024-03-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1";
  struct Case {
    const char* name;
    std::string line;
  };
  const Case bad[] = {
      {"too few fields", "2024-03-09T18:05:41\tkoch\t2"},
      {"no date", "yesterday\tkoch\t2\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1"},
      {"month 13", "2024-13-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1"},
      {"unknown mode", "2024-03-09T18:05:41\tmorse\t2\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1"},
      {"Koch count 44", "2024-03-09T18:05:41\tkoch\t44\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1"},
      {"a speed that is no number", "2024-03-09T18:05:41\tkoch\t2\tnan\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1"},
      {"a negative count", "2024-03-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t-9\t1\t0\t0\t90.0\tK:1"},
      {"counts that do not add up", "2024-03-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\t2\t0\t0\t90.0\tK:1"},
      {"accuracy over 100", "2024-03-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\t1\t0\t0\t190.0\tK:1"},
      {"a NUL in a count",
       std::string("2024-03-09T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\0\t1\t0\t0\t90.0\tK:1", 52)},
  };
  // Header, a good line, a blank line, then each bad line followed by a good one (with a
  // Windows line end); a header inside the file is passed over too.
  std::string text = std::string(RUN_LOG_HEADER) + good + "\n\n";
  for (const Case& c : bad) text += c.line + "\n" + good + "\r\n";
  text += RUN_LOG_HEADER;
  text += good;  // no line end at the end of the file

  const ParsedRunLog log = parseRunLog(text);
  EXPECT_EQ(log.entries.size(), 2 + std::size(bad));
  ASSERT_EQ(log.problems.size(), std::size(bad));
  for (std::size_t i = 0; i < std::size(bad); ++i) {
    EXPECT_EQ(log.problems[i].lineNumber, static_cast<int>(4 + 2 * i)) << bad[i].name;
    EXPECT_FALSE(log.problems[i].reason.empty()) << bad[i].name;
  }
  EXPECT_EQ(log.problems[0].reason, "3 fields instead of 13");
}

TEST(RunLog, OnlyDaysThatExist) {
  const auto read = [](const std::string& date) {
    return parseRunLog(date + "T18:05:41\tkoch\t2\t5\t15\t750\t10\t9\t1\t0\t0\t90.0\tK:1\n").entries.size();
  };
  EXPECT_EQ(read("2031-02-31"), 0u);
  EXPECT_EQ(read("2023-02-29"), 0u) << "a common year";
  EXPECT_EQ(read("1900-02-29"), 0u) << "a century that is no leap year";
  EXPECT_EQ(read("2024-04-31"), 0u);
  EXPECT_EQ(read("2024-02-29"), 1u);
  EXPECT_EQ(read("2000-02-29"), 1u);
  EXPECT_EQ(read("2024-12-31"), 1u);
}

TEST(RunLog, ReasonsForTheNumberAndLengthOfFields) {
  const std::string longLine = "2024-03-09T18:05:41\tuser\t" + std::string(LONGEST_RUN_LOG_LINE, 'A');
  const ParsedRunLog log =
      parseRunLog("2024-03-09T18:05:41\n" + std::string(1000, '\t') + "\n" + std::string(1000000, '\t') +
                  "\n" + longLine + "\n" + std::string(3000000, '\0'));
  ASSERT_EQ(log.problems.size(), 5u);
  EXPECT_EQ(log.problems[0].reason, "1 field instead of 13");
  EXPECT_EQ(log.problems[1].reason, "more than 256 fields");
  EXPECT_EQ(log.problems[2].reason, "longer than 16384 bytes") << "a million tabs";
  EXPECT_EQ(log.problems[3].reason, "longer than 16384 bytes");
  EXPECT_EQ(log.problems[4].reason, "longer than 16384 bytes") << "a last line of NULs without its end";
  EXPECT_EQ(log.problems[4].lineNumber, 5);
}

// Beyond the first few, lines that do not parse are only counted: a file of garbage gives
// a few lines of complaint, not one for each line.
TEST(RunLog, ComplaintsAreCappedAndTheRestCounted) {
  std::string text;
  for (int i = 0; i < 25; ++i) text += "garbage\n";
  const ParsedRunLog log = parseRunLog(text);
  ASSERT_EQ(log.problems.size(), RUN_LOG_PROBLEMS_NAMED);
  EXPECT_EQ(log.problems.back().lineNumber, 10);
  EXPECT_EQ(log.problemsNotNamed, 15);
}

// Columns are found by the header's names: a later version's log with a column more, an
// earlier one's with a column less, and one in another order read back alike; a column
// the report needs that the header lacks makes its lines named and skipped.
TEST(RunLog, ColumnsAreReadByTheHeadersNames) {
  const RunLogEntry expected{
      "2024-03-09T18:05:41", "koch", "12", 12.5f, 20, 640, 120, 109, 6, 5, 3, 86.6f, "Q:4 G:2"};
  RunLogEntry withoutTone = expected;
  withoutTone.toneHz = 0;
  struct Case {
    const char* name;
    std::string log;
    std::vector<RunLogEntry> entries;
    std::vector<RunLogProblem> problems;
  };
  const Case cases[] = {
      {"this version's", std::string(RUN_LOG_HEADER) + formatRunLogLine(expected), {expected}, {}},
      {"a column more",
       "date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\tmissed\t"
       "extra\taccuracy\tmost_missed\tnoise\n"
       "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\t86.6\tQ:4 G:2\tweak\n",
       {expected},
       {}},
      {"a column less",
       "date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\tsent\tcorrect\twrong\tmissed\textra\t"
       "accuracy\tmost_missed\n"
       "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t120\t109\t6\t5\t3\t86.6\tQ:4 G:2\n",
       {withoutTone},
       {}},
      {"another order",
       "mode_first\n"  // no header at the top: this version's order
       "date_time\taccuracy\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\t"
       "missed\textra\tmost_missed\n"
       "2024-03-09T18:05:41\t86.6\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\tQ:4 G:2\n",
       {expected},
       {{1, "1 field instead of 13"}}},
      {"a column the report needs missing",
       "date_time\tmode\tcharacters\toverall_wpm\tcharacter_wpm\ttone_hz\tsent\tcorrect\twrong\tmissed\t"
       "extra\tmost_missed\n"
       "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\tQ:4 G:2\n" +
           std::string(RUN_LOG_HEADER) + formatRunLogLine(expected),
       {expected},
       {{2, "no field accuracy in the log's header"}}},
      {"a line short of the header's columns",
       std::string(RUN_LOG_HEADER) +
           "2024-03-09T18:05:41\tkoch\t12\t12.5\t20\t640\t120\t109\t6\t5\t3\t86.6\n",
       {},
       {{2, "12 fields instead of 13"}}},
  };
  for (const Case& c : cases) {
    const ParsedRunLog log = parseRunLog(c.log);
    EXPECT_EQ(log.entries, c.entries) << c.name;
    EXPECT_EQ(log.problems, c.problems) << c.name;
  }
}

// The same log handed over in blocks of any size reads as it does whole.
TEST(RunLog, ReadInBlocksAsWhole) {
  std::string text = std::string(RUN_LOG_HEADER);
  for (int i = 0; i < 5; ++i) {
    text +=
        formatRunLogLine(entry("2024-03-0" + std::to_string(i + 1) + "T08:00:00", "koch", "3", 10, 9, 90));
    text += "bad line\r\n\n";
  }
  text += "2024-03-09T08:00:00\tkoch";  // cut short at the end
  const ParsedRunLog whole = parseRunLog(text);
  ASSERT_EQ(whole.entries.size(), 5u);
  ASSERT_EQ(whole.problems.size(), 6u);
  for (std::size_t block = 1; block <= 40; ++block) {
    ParsedRunLog parts;
    RunLogReader reader([&parts](const RunLogEntry& e) { parts.entries.push_back(e); });
    for (std::size_t at = 0; at < text.size(); at += block)
      reader.read(std::string_view(text).substr(at, block));
    reader.finish();
    EXPECT_EQ(parts.entries, whole.entries) << "blocks of " << block;
    EXPECT_EQ(reader.problems(), whole.problems) << "blocks of " << block;
  }
}

TEST(ProgressReport, LastRunsKochCountsAndOneBarADay) {
  ParsedRunLog log;
  // Eleven runs on the 9th (the first falls out of the last ten), two on the 10th.
  log.entries.push_back(entry("2024-03-09T08:00:00", "random", "4", 100, 10, 10));
  for (int i = 0; i < 10; ++i) log.entries.push_back(entry("2024-03-09T09:00:00", "koch", "2", 100, 95, 95));
  log.entries.push_back(entry("2024-03-10T09:00:00", "koch", "3", 100, 70, 70));
  log.entries.push_back(entry("2024-03-10T09:30:00", "file", "A LONG NAME.TXT", 100, 80, 80));

  const std::string report = progressReport(log, BarGlyphs::ascii());
  const std::string::size_type koch = report.find("\nKoch characters\n");
  const std::string::size_type days = report.find("\nAccuracy by day\n");
  ASSERT_NE(koch, std::string::npos) << report;
  ASSERT_NE(days, std::string::npos) << report;
  const std::string lastRuns = report.substr(0, koch);
  EXPECT_EQ(lastRuns.find("random"), std::string::npos) << "the 11th run from the end is shown";
  EXPECT_NE(lastRuns.find("2024-03-10  09:30:00  file    A LONG NAME. 12.5/20     100    80.0 %  Q:2"),
            std::string::npos)
      << lastRuns;
  EXPECT_EQ(report.substr(koch, days - koch),
            "\nKoch characters\n"
            "count  runs  best accuracy  passed\n"
            "    2    10         95.0 %  yes\n"
            "    3     1         70.0 %  no\n");
  // Day accuracy is correct of all counted: (10 + 950) / 1100 = 87.3 %, 34.9 cells of 40;
  // (70 + 80) / 200 = 75 %, 30 cells.
  EXPECT_EQ(report.substr(days),
            "\nAccuracy by day\n"
            "2024-03-09   11 runs   87.3 % |" +
                std::string(35, '#') +
                "\n"
                "2024-03-10    2 runs   75.0 % |" +
                std::string(30, '#') + "\n");
}

// The widest a run can make each column, a long list of misses among them: no line of the
// report is wider than an 80-column terminal, and the misses shown are whole.
TEST(ProgressReport, EveryLineFitsEightyColumns) {
  ParsedRunLog log;
  RunLogEntry wide =
      entry("2024-03-09T08:00:00", "a-mode-of-later", "A VERY LONG FILE NAME.TXT", 99999, 0, 100);
  wide.overallWpm = 12.25f;
  wide.characterWpm = 12.25f;
  wide.mostMissed = "Q:12 G:10 E:9 T:8 A:7";
  log.entries.push_back(wide);
  log.entries.push_back(entry("2024-03-09T09:00:00", "koch", "43", 100, 100, 100));
  const std::string report = progressReport(log, BarGlyphs::ascii());
  std::size_t start = 0;
  while (start < report.size()) {
    const std::size_t end = report.find('\n', start);
    EXPECT_LE(end - start, 80u) << report.substr(start, end - start);
    start = end + 1;
  }
  EXPECT_NE(report.find("a-mode- A VERY LONG  12.25/12.25 99999   100.0 %  Q:12\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("accuracy  missed\n"), std::string::npos) << report;
}

TEST(RunLog, AnAbandonedRunSaysSoInItsAccuracyField) {
  RunLogEntry abandoned = entry("2024-03-09T18:05:41", "koch", "2", 0, 0, 0);
  abandoned.abandoned = true;
  EXPECT_EQ(formatRunLogLine(abandoned), "2024-03-09T18:05:41\tkoch\t2\t12.5\t20\t750\t0\t0\t0\t0\t0\tabandoned\tQ:2\n");
  const ParsedRunLog log = parseRunLog(formatRunLogLine(abandoned));
  EXPECT_TRUE(log.problems.empty());
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0], abandoned);
}

// Abandoned runs count nowhere, and a Koch count is passed only on a run of 50 or more
// characters; its best accuracy comes from the counts, as a day's does.
TEST(ProgressReport, OnlyRunsThatTellCountForTheKochTable) {
  ParsedRunLog log;
  log.entries.push_back(entry("2024-03-09T09:00:00", "koch", "2", 10, 10, 100));  // too few
  log.entries.push_back(entry("2024-03-09T09:10:00", "koch", "2", 60, 50, 99));   // 83.3 % by its counts
  log.entries.push_back(entry("2024-03-09T09:20:00", "koch", "3", 20, 20, 100));
  RunLogEntry abandoned = entry("2024-03-09T09:30:00", "koch", "3", 0, 0, 0);
  abandoned.abandoned = true;
  log.entries.push_back(abandoned);
  const std::string report = progressReport(log, BarGlyphs::ascii());
  EXPECT_NE(report.find("09:30:00  koch    3            12.5/20       0 abandoned"), std::string::npos) << report;
  EXPECT_NE(report.find("count  runs  best accuracy  passed\n"
                        "    2     2         83.3 %  no\n"
                        "    3     1              -  no\n"),
            std::string::npos)
      << report;
  // (10 + 50 + 20) / 90 = 88.9 %, over the three runs that were copied.
  EXPECT_NE(report.find("2024-03-09    3 runs   88.9 % |"), std::string::npos) << report;
}

TEST(ProgressReport, BarsInEighthsWhereTheTerminalHasBlockElements) {
  ParsedRunLog log;
  log.entries.push_back(entry("2024-03-09T08:00:00", "random", "4", 1000, 453, 45.3f));
  const std::string report = progressReport(log, BarGlyphs::blockElements());
  // 45.3 % of 40 cells is 18.12: 18 whole cells and one eighth.
  std::string bar;
  for (int i = 0; i < 18; ++i) bar += "\u2588";
  EXPECT_NE(report.find("45.3 % |" + bar + "\u258F\n"), std::string::npos) << report;
  EXPECT_EQ(progressReport(ParsedRunLog{}, BarGlyphs::ascii()), "No scored runs in the log yet.\n");
}

TEST(ProgressReport, BytesThatAreNotPrintableAreShownAsEscapes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"AB 1/2", "AB 1/2"},
      {"caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x93\xBB", "caf\xC3\xA9 \xE2\x96\x88 \xF0\x9F\x93\xBB"},
      {"\x1B]0;owned\x07", "\\x1B]0;owned\\x07"},  // a window title
      {"\x1B[?1049h", "\\x1B[?1049h"},             // the alternate screen
      {std::string("A\0B", 3), "A\\x00B"},
      {"\x7F", "\\x7F"},
      {"\xC2\x9B"
       "2J",
       "\\xC2\\x9B2J"},                     // C1 control sequence introducer
      {"\xC3", "\\xC3"},                    // cut sequence
      {"\xC0\xAF", "\\xC0\\xAF"},           // overlong slash
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // surrogate
      {"\xFF", "\\xFF"},
  };
  for (const Case& c : cases) EXPECT_EQ(printableText(c.text), c.shown) << c.shown;

  ParsedRunLog log;
  log.entries.push_back(entry("2024-03-09T08:00:00", "user", "\x1B[?25l", 10, 9, 90));
  log.entries.back().mostMissed = "Q:1 \x1B:2";
  const std::string report = progressReport(log, BarGlyphs::ascii());
  EXPECT_EQ(report.find_first_of(std::string("\x1B\0", 2)), std::string::npos) << report;
  EXPECT_NE(report.find("\\x1B[?25l"), std::string::npos) << report;
  EXPECT_NE(report.find("  Q:1 \\x1B:2\n"), std::string::npos) << report;
}

// A log full of made-up dates: the report keeps the latest days, and says how many runs
// of earlier ones it leaves out.
TEST(ProgressReport, KeepsTheLatestDaysOnly) {
  ProgressTally tally;
  std::size_t days = 0;
  char date[32];
  for (int year = 1800; days <= MOST_DAYS_SHOWN; ++year) {
    for (int day = 1; day <= 12 * 28 && days <= MOST_DAYS_SHOWN; ++day, ++days) {
      std::snprintf(date, sizeof date, "%04d-%02d-%02dT08:00:00", year, (day - 1) / 28 % 12 + 1,
                    (day - 1) % 28 + 1);
      tally.add(entry(date, "random", "4", 10, 9, 90));
    }
  }
  tally.add(entry("1700-01-01T08:00:00", "random", "4", 10, 9, 90));
  EXPECT_EQ(tally.days().size(), MOST_DAYS_SHOWN);
  EXPECT_EQ(tally.runsOfDaysNotShown(), 2);
  EXPECT_EQ(tally.days().begin()->first, "1800-01-02");
  EXPECT_NE(progressReport(tally, BarGlyphs::ascii())
                .find("\nAccuracy by day\n(2 runs of earlier days not shown)\n"),
            std::string::npos);
}

}  // namespace
}  // namespace tonwick
