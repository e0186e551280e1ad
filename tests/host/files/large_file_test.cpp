// SPDX-License-Identifier: GPL-3.0-or-later
// A practice file of any size streams through the text file services in constant memory:
// a 1 GB file (sparse, so it costs no disk) is read to its last line while the peak
// resident size of the process stays where it was (15 s on this project's machine).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files/text_files.h"
#include "platform/files/text_items.h"
#include "platform/host/files/host_file_system.h"
#include "platform/keys/keyboard.h"
#include "platform/sim/sim_clock.h"
#include "platform/sim/sim_key_input.h"

namespace tonwick {
namespace {

namespace fs = std::filesystem;

#if defined(__SANITIZE_ADDRESS__)
// Checked memory access makes each byte some fifteen times dearer, and the sanitizer keeps
// freed blocks in quarantine, so resident size says nothing: 64 MB shows any access fault
// the gigabyte would, and the leak check stands in for the memory bound.
constexpr std::int64_t FILE_BYTES = std::int64_t{1} << 26;
constexpr bool MEASURES_MEMORY = false;
#else
constexpr std::int64_t FILE_BYTES = std::int64_t{1} << 30;
constexpr bool MEASURES_MEMORY = true;
#endif
constexpr std::string_view LAST_LINE = "THE LAST LINE OF A GIGABYTE";
constexpr std::string_view TAIL = "\r\nTHE LAST LINE OF A GIGABYTE\r\n";

long peakResidentKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Zeros all the way (a hole in the file) and a line of text at its very end.
fs::path makeGigabyteFile() {
  const fs::path path = fs::temp_directory_path() / ("tonwick-gigabyte-" + std::to_string(::getpid()));
  const int descriptor = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
  EXPECT_GE(descriptor, 0);
  EXPECT_EQ(::pwrite(descriptor, TAIL.data(), TAIL.size(), FILE_BYTES - static_cast<off_t>(TAIL.size())),
            static_cast<ssize_t>(TAIL.size()));
  ::close(descriptor);
  return path;
}

TEST(LargeFile, GigabyteStreamsToItsLastLineInConstantMemory) {
  const fs::path path = makeGigabyteFile();
  SimClock clock;
  SimKeyInput keys{clock};
  Keyboard keyboard{keys, clock};
  HostClock hostClock{STDIN_FILENO};
  HostFileSystem fileSystem{hostClock};
  TextFiles files{fileSystem, keyboard};
  files.openTextFile(path.string(), 1);

  const long peakBeforeKilobytes = peakResidentKilobytes();
  std::string line;
  std::int64_t lines = 0;
  while (!files.atEndOfFile(1)) {
    line = files.readTextLine(1);
    ++lines;
  }
  const long growthKilobytes = peakResidentKilobytes() - peakBeforeKilobytes;
  files.closeAll();
  fs::remove(path);

  EXPECT_EQ(line, LAST_LINE);
  // The zeros come as lines of the longest text, the last of them shorter, then the text.
  const auto zeroBytes = FILE_BYTES - static_cast<std::int64_t>(TAIL.size());
  EXPECT_EQ(lines, zeroBytes / static_cast<std::int64_t>(TEXT_SIZE_LIMIT) + 2);
  // Reading holds one buffer and one line; a leak of even a byte in a thousand would show.
  if (MEASURES_MEMORY) {
    EXPECT_LT(growthKilobytes, 1024) << "peak resident size grew by " << growthKilobytes << " kB";
  }
}

}  // namespace
}  // namespace tonwick
