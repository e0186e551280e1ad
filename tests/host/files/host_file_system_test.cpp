// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/files/host_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/errors/fatal_error.h"
#include "platform/host/time/host_clock.h"

namespace tonwick {
namespace {

namespace fs = std::filesystem;

// A fresh directory of small files, made the current directory for the test.
class HostFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tonwick-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
    // The old current directory has to be noted before the change, as TearDown() goes back to it.
    previous_ = fs::current_path();
    fs::current_path(directory_);
  }
  void TearDown() override {
    // The process leaves the directory before deleting it, so the next test does not start in one
    // that no longer exists. The owner's permissions are added back first, because deleting the
    // entries needs write and search access.
    fs::current_path(previous_);
    fs::permissions(directory_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(directory_);
  }

  // A relative path lands in the test's directory, which is the current one. The stream closes on
  // return, so the contents are complete before a test reads them.
  static void write(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary);
    out << contents;
  }

  // The whole file read in pieces of `chunk` bytes, or the open error.
  std::variant<std::string, FileOpenError> readAll(const std::string& name, std::size_t chunk = 7) {
    auto opened = system_.openForReading(name);
    if (auto* error = std::get_if<FileOpenError>(&opened)) return *error;
    auto& source = *std::get<std::unique_ptr<ByteSource>>(opened);
    std::string contents;
    std::vector<std::uint8_t> buffer(chunk);
    // A count of 0 is the end of the file. An empty optional means nothing has come yet, and
    // value() would throw on it, so this loop suits files that always have an answer ready, not
    // pipes.
    while (const std::size_t count = source.read(buffer).value())
      contents.append(buffer.begin(), buffer.begin() + count);
    return contents;
  }

  // Declared before system_, which is built from it: members are constructed in the order of their
  // declaration.
  HostClock clock_{STDIN_FILENO};
  HostFileSystem system_{clock_};
  fs::path directory_;
  fs::path previous_;
};

using Result = std::variant<std::string, FileOpenError>;

TEST_F(HostFiles, ReadsAFileInPiecesToItsEnd) {
  write("plain.txt", "1,3\r\n1,3,7\r\n1\r\n");
  // With the default chunk of 7 bytes, these 15 bytes take at least three reads, so the joins
  // between pieces are checked too.
  EXPECT_EQ(readAll("plain.txt"), Result("1,3\r\n1,3,7\r\n1\r\n"));
  EXPECT_EQ(readAll((directory_ / "plain.txt").string(), 512), Result("1,3\r\n1,3,7\r\n1\r\n"));
  write("empty.txt", "");
  EXPECT_EQ(readAll("empty.txt"), Result(""));
}

TEST_F(HostFiles, APlainNameIsAlsoFoundWithoutRegardToCase) {
  write("paris.txt", "lower");
  EXPECT_EQ(readAll("PARIS.TXT"), Result("lower"));
  EXPECT_EQ(readAll("Paris.Txt"), Result("lower"));

  // Both spellings now exist side by side, which takes a case-sensitive file system. "paris.TXT"
  // equals neither, and "PARIS.TXT" sorts first because P (0x50) comes before p (0x70).
  write("PARIS.TXT", "upper");
  EXPECT_EQ(readAll("PARIS.TXT"), Result("upper")) << "an exact match comes first";
  EXPECT_EQ(readAll("paris.TXT"), Result("upper")) << "of several matches, the first in byte order";

  fs::create_directory("sub");
  write("sub/send1.txt", "in sub");
  EXPECT_EQ(readAll("sub/SEND1.TXT"), Result(FileOpenError::NotFound)) << "only plain names are folded";
}

TEST_F(HostFiles, TellsWhyAFileCannotBeOpened) {
  fs::create_directory("folder");
  write("file.txt", "x");
  // The system reports ENOENT both for a missing file in "folder" and for the missing folder
  // "nowhere", yet the two must be told apart here. "file.txt/missing.txt" uses a plain file as a
  // folder and counts as a bad path too.
  const std::pair<std::string, FileOpenError> cases[] = {
      {"missing.txt", FileOpenError::NotFound},
      {"folder/missing.txt", FileOpenError::NotFound},
      {"nowhere/missing.txt", FileOpenError::PathNotFound},
      {"file.txt/missing.txt", FileOpenError::PathNotFound},
      {"folder", FileOpenError::AccessError},
      {"FOLDER", FileOpenError::AccessError},
      {".", FileOpenError::AccessError},
  };
  for (const auto& [name, error] : cases) EXPECT_EQ(readAll(name), Result(error)) << name;
}

// The installed copies of the sample files, in a data folder beside the current one.
class HostFilesWithDataFolder : public HostFiles {
 protected:
  void SetUp() override {
    // The base class comes first: it sets directory_ and makes it current, and both lines below
    // depend on that.
    HostFiles::SetUp();
    fs::create_directory("installed");
    // The folder's path is known only once the directory exists, so this file system is built here
    // and not as a plain member.
    withData_.emplace(clock_, (directory_ / "installed").string());
  }

  // Reads like readAll(), but through the file system that has the data folder.
  Result readWithData(const std::string& name) {
    auto opened = withData_->openForReading(name);
    if (auto* error = std::get_if<FileOpenError>(&opened)) return *error;
    auto& source = *std::get<std::unique_ptr<ByteSource>>(opened);
    std::string contents;
    std::vector<std::uint8_t> buffer(64);
    while (const std::size_t count = source.read(buffer).value())
      contents.append(buffer.begin(), buffer.begin() + count);
    return contents;
  }

  std::optional<HostFileSystem> withData_;
};

TEST_F(HostFilesWithDataFolder, APlainNameMissingHereIsReadFromTheDataFolder) {
  write("installed/TW-ELE.DTA", "installed weights");
  write("installed/PARIS.TXT", "installed text");
  write("installed/send1.txt", "installed send text");
  write("PARIS.TXT", "own text");
  // A folder bearing the name of an installed file: the search must stop at it with an error and
  // not go on to the installed "send1.txt".
  fs::create_directory("SEND1.TXT");
  fs::create_directory("sub");

  const std::pair<std::string, Result> cases[] = {
      {"TW-ELE.DTA", Result("installed weights")},
      {"tw-ele.dta", Result("installed weights")},  // without regard to case there too
      {"PARIS.TXT", Result("own text")},            // the current folder comes first
      {"paris.txt", Result("own text")},
      {"SEND1.TXT", Result(FileOpenError::AccessError)},  // found here, not readable: reported
      {"MISSING.TXT", Result(FileOpenError::NotFound)},
      {"sub/TW-ELE.DTA", Result(FileOpenError::NotFound)},  // a name with a folder is taken as written
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(readWithData(name), expected) << name;
  // system_ was built without a data folder, so the same name fails there although the installed
  // copy exists.
  EXPECT_EQ(readAll("TW-ELE.DTA"), Result(FileOpenError::NotFound)) << "without a data folder";
}

TEST_F(HostFiles, AFileWithoutReadPermissionIsRefused) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
  write("secret.txt", "x");
  // TearDown() can still delete the file, since that depends on the directory's permissions and
  // not on the file's.
  fs::permissions("secret.txt", fs::perms::none);
  EXPECT_EQ(readAll("secret.txt"), Result(FileOpenError::PermissionDenied));
}

TEST_F(HostFiles, AFailingReadEndsTheProgram) {
  // Reading a process's own memory at address 0 fails with EIO.
  if (!fs::exists("/proc/self/mem")) GTEST_SKIP() << "no /proc";
  try {
    // The open succeeds and the first read fails, so the error arrives as an exception thrown
    // through readAll(), not as a FileOpenError.
    readAll("/proc/self/mem");
    ADD_FAILURE() << "the read did not fail";
  } catch (const FatalError& error) {
    EXPECT_EQ(error.message(), "Device I/O error");
  }
}

TEST_F(HostFiles, NamesTypedInCodePage437OpenTheirUtf8Names) {
  // The literal is split before the "e" because a hex escape takes every hex digit that follows,
  // so "\x9Fe" would be read as one escape. In code page 437 the two letters are the single bytes
  // 0x81 and 0xE1.
  write(
      "Gr\xC3\xBC\xC3\x9F"
      "e.txt",
      "utf-8 name");
  fs::create_directory("\xC3\xA4nderungen");
  write("\xC3\xA4nderungen/liste.txt", "in a folder");
  EXPECT_EQ(readAll("Gr\x81\xE1"
                    "e.txt"),
            Result("utf-8 name"));
  EXPECT_EQ(readAll("GR\x81\xE1"
                    "E.TXT"),
            Result("utf-8 name"))
      << "found without regard to case";
  // The folder's part of the name is converted as well. Its case has to match, though, since only
  // plain names are folded.
  EXPECT_EQ(readAll("\x84nderungen/liste.txt"), Result("in a folder"));
}

// A named pipe neither blocks its opening nor its reads: until its writer has written,
// a read answers that nothing has come yet, and the end comes when the writer closes it.
TEST_F(HostFiles, ANamedPipeIsOpenedAndReadWithoutBlocking) {
  ASSERT_EQ(::mkfifo("pipe", 0600), 0);
  auto opened = system_.openForReading("pipe");
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<ByteSource>>(opened));
  auto& source = *std::get<std::unique_ptr<ByteSource>>(opened);
  std::vector<std::uint8_t> buffer(16);
  // The system's read() returns 0 on a pipe without a writer, just as at the end of a file. The
  // source has to tell the two apart, or a reader started first would take the pipe for an empty
  // file.
  EXPECT_EQ(source.read(buffer), std::nullopt) << "no writer yet";

  // A non-blocking open for writing fails with ENXIO unless a reader has the pipe open, so it
  // works only after the source was opened.
  const int writer = ::open("pipe", O_WRONLY | O_NONBLOCK);
  ASSERT_GE(writer, 0);
  EXPECT_EQ(source.read(buffer), std::nullopt) << "a writer that has not written";
  ASSERT_EQ(::write(writer, "ab", 2), 2);
  source.waitForData();
  EXPECT_EQ(source.read(buffer), std::optional<std::size_t>(2));
  EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 2), "ab");
  ::close(writer);
  // A writer has been there and gone, so the 0 now does mean the end.
  EXPECT_EQ(source.read(buffer), std::optional<std::size_t>(0)) << "the writer has closed it";
}

}  // namespace
}  // namespace tonwick
