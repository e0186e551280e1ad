// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/terminal/stderr_capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace tonwick {
namespace {

// Points descriptor 2 at a file for the test, so that what the capture gives back on
// release can be read.
class StderrCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::fflush(stderr);
    realStderr_ = dup(STDERR_FILENO);
    // One file per process: CTest runs the cases of this suite side by side.
    path_ = ::testing::TempDir() + "stderr_capture_test." + std::to_string(getpid()) + ".txt";
    const int file = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
  }
  void TearDown() override {
    dup2(realStderr_, STDERR_FILENO);
    close(realStderr_);
    std::remove(path_.c_str());
  }
  std::string fileText() const {
    std::ifstream file(path_);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  static void writeToStderr(const std::string& text) {
    ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  int realStderr_ = -1;
  std::string path_;
};

TEST_F(StderrCaptureTest, HoldsBackWhatIsWrittenUntilReleased) {
  {
    StderrCapture capture;
    writeToStderr("ALSA lib: cannot find card\n");
    std::thread([] { writeToStderr("from another thread\n"); }).join();
    EXPECT_EQ(fileText(), "");
  }
  EXPECT_EQ(fileText(), "ALSA lib: cannot find card\nfrom another thread\n");
  writeToStderr("after\n");
  EXPECT_EQ(fileText(), "ALSA lib: cannot find card\nfrom another thread\nafter\n");
}

TEST_F(StderrCaptureTest, WritersNeverBlockAndTheExcessIsDropped) {
  const std::string chunk(64 * 1024, 'e');
  const std::size_t chunks = StderrCapture::KEPT_BYTES / chunk.size() + 2;
  {
    StderrCapture capture;
    // Far more than is kept: every write past the limit must return at once, refused.
    ssize_t refused = 0;
    for (std::size_t i = 0; i < chunks; ++i) {
      if (write(STDERR_FILENO, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) ++refused;
    }
    EXPECT_GE(refused, 1);
  }
  const std::string text = fileText();
  ASSERT_GE(text.size(), StderrCapture::KEPT_BYTES);
  EXPECT_EQ(text.substr(0, StderrCapture::KEPT_BYTES), std::string(StderrCapture::KEPT_BYTES, 'e'));
  EXPECT_EQ(text.substr(StderrCapture::KEPT_BYTES),
            "(error output filled the 1048576 bytes kept of it; anything more was dropped)\n");
}

TEST_F(StderrCaptureTest, NestedCapturesHandTheirTextOutward) {
  {
    StderrCapture outer;
    writeToStderr("first\n");
    {
      StderrCapture inner;
      writeToStderr("second\n");
    }
    writeToStderr("third\n");
    EXPECT_EQ(fileText(), "");
  }
  EXPECT_EQ(fileText(), "first\nsecond\nthird\n");
}

TEST_F(StderrCaptureTest, RoomLeftForAMessageIsNoDrop) {
  const std::string text(StderrCapture::KEPT_BYTES - StderrCapture::ROOM_FOR_A_MESSAGE, 'k');
  {
    StderrCapture capture;
    writeToStderr(text);
  }
  EXPECT_EQ(fileText(), text);
}

// A crash handler shows what the live captures hold, the outer one's earlier text first,
// on the standard error the outermost took over; the process then dies without releasing.
TEST_F(StderrCaptureTest, ACrashShowsTheTextOfEveryLiveCapture) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StderrCapture outer;
    writeToStderr("before the terminal\n");
    StderrCapture inner;
    writeToStderr("last words\n");
    StderrCapture::showCaughtTextOnCrash();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(fileText(), "before the terminal\nlast words\n");
}

TEST_F(StderrCaptureTest, NothingCaughtLeavesNothing) {
  { StderrCapture capture; }
  EXPECT_EQ(fileText(), "");
}

}  // namespace
}  // namespace tonwick
