// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_appender.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tonwick {
namespace {

namespace fs = std::filesystem;

// Appends lines to logs through HostFileAppender and checks the reason it returns, empty when the
// line was written, and the bytes the file then holds. SetUp() makes a fresh temporary directory
// for each test and TearDown() deletes it with its contents. The appender is given a path, a
// header and a line on each call, so successive calls depend only on what the file already holds.
class HostAppender : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp() replaces the six X's in place, so it needs a writable string, and the name is
    // final only after the call.
    std::string pattern = (fs::temp_directory_path() / "tonwick-append-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    // An empty file makes this insertion set the fail bit on `text`, but str() still gives the
    // empty string wanted here.
    text << in.rdbuf();
    return text.str();
  }

  fs::path directory_;
  HostFileAppender appender_;
};

TEST_F(HostAppender, CreatesTheFileWithItsHeaderThenAppends) {
  const std::string path = (directory_ / "runs.log").string();
  EXPECT_EQ(appender_.append(path, "head\n", "one\n"), "");
  EXPECT_EQ(appender_.append(path, "head\n", "two\n"), "");
  EXPECT_EQ(contents(path), "head\none\ntwo\n");
  // Only the owner's write bit is compared, since the other permission bits can vary with the
  // umask.
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

// What an existing file must hold to be appended to, and what goes in front of the line.
TEST_F(HostAppender, AnExistingFileIsAppendedToOnlyBelowTheHeader) {
  const std::string header = "date\tmode\n";
  struct Case {
    const char* name;
    std::string before;
    std::string reason;  // empty: appended
    std::string after;
  };
  const Case cases[] = {
      {"the same header", "date\tmode\nd1\tm\n", "", "date\tmode\nd1\tm\nd2\tk\n"},
      {"no line end at its end", "date\tmode\nd1\tm", "", "date\tmode\nd1\tm\nd2\tk\n"},
      {"Windows line ends", "date\tmode\r\nd1\tm\r\n", "", "date\tmode\r\nd1\tm\r\nd2\tk\n"},
      {"another version's columns", "date\tmode\textra\nd1\tm\tx\n", "",
       "date\tmode\textra\nd1\tm\tx\ndate\tmode\nd2\tk\n"},
      {"ours again after another version's", "date\tspeed\nd0\t5\ndate\tmode\nd1\tm\n", "",
       "date\tspeed\nd0\t5\ndate\tmode\nd1\tm\nd2\tk\n"},
      {"no header", "my notes\n", "it does not start with the header line of a run log", "my notes\n"},
      {"a header further down only", "notes\ndate\tmode\n",
       "it does not start with the header line of a run log", "notes\ndate\tmode\n"},
  };
  for (const Case& c : cases) {
    const fs::path path = directory_ / "runs.log";
    // Opening the stream truncates, so every case starts from its own contents although all share
    // one path. The temporary closes at the semicolon, which puts the bytes in the file before
    // append() looks at it.
    std::ofstream(path, std::ios::binary) << c.before;
    EXPECT_EQ(appender_.append(path.string(), header, "d2\tk\n"), c.reason) << c.name;
    EXPECT_EQ(contents(path), c.after) << c.name;
  }
}

// The last header is looked for from the end backwards, across the blocks it reads.
TEST_F(HostAppender, TheLastHeaderIsFoundBehindALongLog) {
  const fs::path path = directory_ / "long.log";
  std::string before = "date\tspeed\n";
  // 20000 lines of 25 bytes put 500,000 bytes between the only header and the end of the file.
  for (int i = 0; i < 20000; ++i) before += "2024-03-09T18:05:41\t12.5\n";
  std::ofstream(path, std::ios::binary) << before;
  // The header found is another one, so this call writes its own above the line. The next call
  // finds that one near the end and adds only its line.
  EXPECT_EQ(appender_.append(path.string(), "date\tmode\n", "d2\tk\n"), "");
  EXPECT_EQ(appender_.append(path.string(), "date\tmode\n", "d3\tk\n"), "");
  EXPECT_EQ(contents(path), before + "date\tmode\nd2\tk\nd3\tk\n");
}

// A named pipe with no reader would block an ordinary open() for ever.
TEST_F(HostAppender, WhatIsNoRegularFileIsRefusedAtOnce) {
  const fs::path pipe = directory_ / "pipe.log";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(appender_.append(pipe.string(), "head\n", "x\n"), "not a regular file");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(appender_.append("/dev/null", "head\n", "x\n"), "not a regular file");
  EXPECT_EQ(appender_.append("/dev/full", "head\n", "x\n"), "not a regular file");
}

// A disk that fills part-way, made with the process's file size limit: the file keeps its
// whole lines, and the next line, once there is room, starts on a line of its own.
TEST_F(HostAppender, AWriteThatFailsPartWayLeavesOnlyWholeLines) {
  const fs::path path = directory_ / "full.log";
  const std::string kept = "head\none\n";
  std::ofstream(path, std::ios::binary) << kept;
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Exceeding the file size limit raises SIGXFSZ, which kills the process by default. Ignored, it
  // lets the write fail with EFBIG instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // The 9 bytes kept plus 4 make a limit of 13, so the write can get 4 bytes of the line in before
  // it fails. Only the soft limit is lowered, as a process without privileges could not raise the
  // hard one again.
  small.rlim_cur = kept.size() + 4;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string reason = appender_.append(path.string(), "head\n", "a line too long for the room\n");
  // The limit covers every file the process writes, so it is lifted before anything is checked or
  // reported.
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(reason, "File too large");
  EXPECT_EQ(contents(path), kept);
  EXPECT_EQ(appender_.append(path.string(), "head\n", "two\n"), "");
  EXPECT_EQ(contents(path), kept + "two\n");
}

TEST_F(HostAppender, CodePage437BecomesUtf8) {
  const std::string path = (directory_ / "signs.log").string();
  EXPECT_EQ(appender_.append(path, "", "\x84:2\t\x81:1\n"), "");
  EXPECT_EQ(contents(path), "\xC3\xA4:2\t\xC3\xBC:1\n");  // a and u umlaut
}

TEST_F(HostAppender, FailuresSayWhy) {
  EXPECT_EQ(appender_.append((directory_ / "no" / "such.log").string(), "", "x\n"),
            "No such file or directory");
  EXPECT_EQ(appender_.append(directory_.string(), "", "x\n"), "Is a directory");
  // Root passes the permission checks, so the append would succeed there.
  if (::geteuid() != 0) {
    const fs::path locked = directory_ / "locked";
    fs::create_directory(locked);
    // The folder can be listed and entered but not written, so creating a file in it fails.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(appender_.append((locked / "runs.log").string(), "", "x\n"), "Permission denied");
    fs::permissions(locked, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace tonwick
