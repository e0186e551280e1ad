// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_appender.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace tonwick {
namespace {

namespace fs = std::filesystem;

class HostAppender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tonwick-append-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override { fs::remove_all(directory_); }

  std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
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
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(HostAppender, AFileThatHoldsTextAlreadyGetsNoHeader) {
  const fs::path path = directory_ / "old.log";
  std::ofstream(path) << "kept\n";
  EXPECT_EQ(appender_.append(path.string(), "head\n", "new\n"), "");
  EXPECT_EQ(contents(path), "kept\nnew\n");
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
  if (::geteuid() != 0) {
    const fs::path locked = directory_ / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(appender_.append((locked / "runs.log").string(), "", "x\n"), "Permission denied");
    fs::permissions(locked, fs::perms::owner_all);
  }
}

}  // namespace
}  // namespace tonwick
