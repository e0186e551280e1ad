// SPDX-License-Identifier: GPL-3.0-or-later
#include "practice/run_log.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace tonwick
