// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/text_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/files/text_encoding.h"
#include "platform/files/text_files_fixture.h"
#include "platform/files/text_items.h"
#include "support/fatal_message.h"

namespace tonwick {
namespace {

using testing::fatalMessageOf;
using testing::TextFilesRig;

// Pins down how text files are opened, read and closed by number, over simulated files in virtual
// time. A file is opened under a number, then read as number items, lines or single characters,
// and all three share one position and one notion of the end, which a Ctrl-Z also marks. Failures
// surface as fatal errors, so the tests compare message texts. Most tests are tables that build a
// fresh rig per case, because a number stays taken until it is closed. A second rig with an
// endless source counts the requests made to the file below.
constexpr const char* PAST_END = "Input past end of file";

// Number items: what a file reads as, and what the read after the last expected one gives.
struct NumberCase {
  const char* what;
  std::string contents;
  std::vector<float> items;
  // Left empty where the table gives only the leading items and more data follows them.
  std::optional<std::string> nextReadFails;  // the message, when checked
};

TEST(TextFilesNumbers, ReadItemsByCommasBlanksAndLineEnds) {
  const std::string sixOnThreeLines = "1,3\r\n1,3,7\r\n1\r\n";
  const std::vector<float> six{1, 3, 1, 3, 7, 1};
  // A line feed by itself is dropped without ending the item. In the case with line feeds only,
  // the 3 before the first one and the 1 after it join to 31, and the 7 and the last 1 to 71. An
  // empty item reads as 0, and so does text that is no number. The length limit counts characters,
  // not value: 32768 zeros overflow although they amount to 0.
  const NumberCase cases[] = {
      {"three lines", sixOnThreeLines, six, PAST_END},
      {"one line, blanks", "1 3 1 3 7 1", six, PAST_END},
      {"one line, commas", "1,3,1,3,7,1", six, PAST_END},
      {"one per line", "1\r\n3\r\n1\r\n3\r\n7\r\n1\r\n", six, PAST_END},
      {"blanks around commas", "  1  ,  3 ,1\r\n", {1, 3, 1}, PAST_END},
      {"blanks before a line end", "1  \r\n2", {1, 2}, PAST_END},
      {"no line end after the last", "1,3\r\n1,3,7\r\n1", six, PAST_END},
      {"empty first line reads 0 and shifts the rest",
       "\r\n" + sixOnThreeLines,
       {0, 1, 3, 1, 3, 7, 1},
       std::nullopt},
      {"line feeds only join across lines", "1,3\n1,3,7\n1\n", {1, 31, 3, 71}, PAST_END},
      {"carriage return after a line feed joins too", "1\n\r2\r\n3", {12, 3}, PAST_END},
      {"a tab does not end an item", "\t1\t2,3", {12, 3}, PAST_END},
      {"comma at a line end gives an empty item", "1,\r\n2", {1, 0, 2}, PAST_END},
      {"two commas give an empty item", "1,,2", {1, 0, 2}, PAST_END},
      {"text after a blank stays for the next read", "1 x", {1, 0}, PAST_END},
      {"Ctrl-Z ends the file", "1,3\x1a,5,6", {1, 3}, PAST_END},
      {"five numbers only", "1,3\r\n1,3,7\r\n", {1, 3, 1, 3, 7}, PAST_END},
      {"only blanks", "   ", {}, PAST_END},
      {"empty file", "", {}, PAST_END},
      {"sign, fraction and exponents", "-1.5E2,2.5d1,+.25", {-150, 25, 0.25f}, PAST_END},
      {"the largest single", "3.4E38", {3.4e38f}, PAST_END},
      {"beyond a single", "1E39", {}, "Overflow"},
      {"a byte order mark before the first item is skipped",
       "\xEF\xBB\xBF"
       "1,3",
       {1, 3},
       PAST_END},
      {"an item as long as the longest text", std::string(32767, '0') + ",5", {0, 5}, PAST_END},
      {"an item one character longer", "1," + std::string(32768, '0'), {1}, "Overflow"},
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    rig.open(c.contents);
    std::vector<float> read;
    // Exactly the expected number of items is read, so that the read after them can show whether
    // the file is really used up.
    for (std::size_t i = 0; i < c.items.size(); ++i) read.push_back(rig.files.readNumberItem(1));
    EXPECT_EQ(read, c.items) << c.what;
    if (c.nextReadFails) {
      EXPECT_EQ(fatalMessageOf([&] { rig.files.readNumberItem(1); }), *c.nextReadFails) << c.what;
    }
  }
}

struct LineCase {
  const char* what;
  std::string contents;
  // The full list, since the test reads until the end of the file: a surplus empty line after the
  // last line end would show up as a difference.
  std::vector<std::string> lines;
};

TEST(TextFilesLines, ReadLinesUpToCarriageReturns) {
  // A carriage return ends a line and takes a directly following line feed with it. In the case of
  // lone carriage returns the first ends x, the second ends an empty line together with its line
  // feed, and y is left. A carriage return right after a line feed is plain text instead.
  const LineCase cases[] = {
      {"two lines", "abc\r\ndef\r\n", {"abc", "def"}},
      {"last line without a line end", "abc\r\ndef", {"abc", "def"}},
      {"blanks are kept", " a  b \r\n", {" a  b "}},
      {"empty lines", "\r\n\r\n", {"", ""}},
      {"line feeds only: one line", "a\nb\nc\n", {"a\nb\nc\n"}},
      {"carriage return after a line feed stays", "a\n\rb\r\n", {"a\n\rb"}},
      {"lone carriage returns", "x\r\r\ny", {"x", "", "y"}},
      {"Ctrl-Z ends the file", "one two\x1arest\r\n", {"one two"}},
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    rig.open(c.contents);
    std::vector<std::string> read;
    while (!rig.files.atEndOfFile(1)) read.push_back(rig.files.readTextLine(1));
    EXPECT_EQ(read, c.lines) << c.what;
    EXPECT_EQ(fatalMessageOf([&] { rig.files.readTextLine(1); }), PAST_END) << c.what;
  }
}

TEST(TextFilesLines, ALineLongerThanTheTextLimitGoesOnAsTheNextLine) {
  TextFilesRig rig;
  rig.open(std::string(40000, 'a') + "\r\nb");
  // The cut at 32767 characters loses nothing: the other 7233 come as the next line, and the line
  // end behind them is used up by that read.
  EXPECT_EQ(rig.files.readTextLine(1), std::string(32767, 'a'));
  EXPECT_EQ(rig.files.readTextLine(1), std::string(40000 - 32767, 'a'));
  EXPECT_EQ(rig.files.readTextLine(1), "b");
}

TEST(TextFilesCharacters, DeliversBytesAsTheyAreUpToTheEnd) {
  TextFilesRig rig;
  // The length of 5 is given because the text holds a zero byte, at which a plain literal would
  // stop.
  rig.open(std::string("a\0\xff\r\n", 5));
  EXPECT_EQ(rig.files.readCharacters(0, 1), "");
  EXPECT_EQ(rig.files.readCharacters(3, 1), std::string("a\0\xff", 3));
  EXPECT_EQ(rig.files.readCharacters(1, 1), "\r");
  // Only the line feed is left. A read that asks for more than there is fails as a whole instead
  // of returning a shorter text.
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readCharacters(2, 1); }), PAST_END);
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readCharacters(-1, 1); }), "Illegal function call");
}

TEST(TextFilesEnd, LooksAheadWithoutTakingTheCharacter) {
  TextFilesRig rig;
  // The literal is split because c and d are hex digits and would otherwise be taken into the
  // escape before them.
  rig.open(
      "ab\x1a"
      "cd");
  EXPECT_FALSE(rig.files.atEndOfFile(1));
  EXPECT_FALSE(rig.files.atEndOfFile(1));
  EXPECT_EQ(rig.files.readCharacters(1, 1), "a");
  EXPECT_EQ(rig.files.readCharacters(1, 1), "b");
  EXPECT_TRUE(rig.files.atEndOfFile(1));
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readCharacters(1, 1); }), PAST_END);
  EXPECT_TRUE(rig.files.atEndOfFile(1)) << "nothing after the Ctrl-Z is ever read";
}

TEST(TextFilesEnd, AnEmptyFileAndALoneCtrlZAreAtTheirEnd) {
  // In the last case bytes follow the Ctrl-Z, but they do not count.
  for (const std::string contents : {"", "\x1a", "\x1a\r\nmore"}) {
    TextFilesRig rig;
    rig.open(contents);
    EXPECT_TRUE(rig.files.atEndOfFile(1)) << "contents of " << contents.size() << " bytes";
  }
}

// Data without end, counting how the reader asks for it.
class EndlessSource final : public ByteSource {
 public:
  // The list belongs to the file system, so the counts can be read from outside while the source
  // is in use. The file system has to outlive its sources.
  explicit EndlessSource(std::vector<std::size_t>& requests) : requests_(requests) {}
  // Fills whatever buffer it is given, so the sizes recorded are the reader's own choice and no
  // request comes back short.
  std::optional<std::size_t> read(std::span<std::uint8_t> buffer) override {
    requests_.push_back(buffer.size());
    std::fill(buffer.begin(), buffer.end(), 'A');
    return buffer.size();
  }
  void waitForData() override { ADD_FAILURE() << "data that is always there is never waited for"; }

 private:
  std::vector<std::size_t>& requests_;
};

class EndlessFileSystem final : public FileSystem {
 public:
  // Any name opens, and all sources add to the same list of requests.
  std::variant<std::unique_ptr<ByteSource>, FileOpenError> openForReading(const std::string&) override {
    return std::make_unique<EndlessSource>(requests);
  }
  std::vector<std::size_t> requests;
};

// Text files over an endless source, with the read requests it was asked for.
struct EndlessFilesRig {
  SimClock clock;
  SimKeyInput keys{clock};
  Keyboard keyboard{keys, clock};
  EndlessFileSystem fileSystem;
  // Declared last because members are built in order: the file system and keyboard passed in here
  // must exist first, and they are destroyed after it.
  TextFiles files{fileSystem, keyboard};
};

TEST(TextFilesCharacters, ReadAFileOfAnySizeThroughOneBufferOf512Bytes) {
  EndlessFilesRig rig;
  EndlessFileSystem& fileSystem = rig.fileSystem;
  TextFiles& files = rig.files;
  files.openTextFile("BIG.TXT", 1);
  EXPECT_TRUE(fileSystem.requests.empty()) << "nothing is read before it is asked for";

  EXPECT_EQ(files.readCharacters(1, 1), "A");
  // That is 4096 / 512 = 8 requests for a single character.
  EXPECT_EQ(fileSystem.requests.size(), ENCODING_SAMPLE_BYTES / 512u) << "the first 4 KiB tell the encoding";
  constexpr int CHARACTERS = 100'000;
  for (int i = 1; i < CHARACTERS; ++i) files.readCharacters(1, 1);
  // Rounded up: 100,000 characters need 196 buffers, as 195 hold only 99,840. The 8 requests of
  // the sample are among them, so the bytes looked at for the encoding are not requested a second
  // time.
  EXPECT_EQ(fileSystem.requests.size(), (CHARACTERS + 511) / 512u);
  EXPECT_EQ(std::count(fileSystem.requests.begin(), fileSystem.requests.end(), 512u),
            static_cast<long>(fileSystem.requests.size()));
}

TEST(TextFilesCharacters, AFailingReadEndsTheProgramAfterTheBytesBeforeIt) {
  TextFilesRig rig;
  rig.fileSystem.addFile("F", std::string(1000, 'x'));
  // Byte 600 lies within the first 4 KiB, which are fetched to tell the encoding. The failure must
  // therefore be held back until the 600 bytes before it have been delivered.
  rig.fileSystem.failReadAt("F", 600);
  rig.files.openTextFile("F", 1);
  EXPECT_EQ(rig.files.readCharacters(600, 1), std::string(600, 'x'));
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readCharacters(1, 1); }), "Device I/O error");
}

TEST(TextFilesNumbers, AnItemWithoutEndIsOverflowAfterReadingNoMoreThanItsLimit) {
  EndlessFilesRig rig;
  EndlessFileSystem& fileSystem = rig.fileSystem;
  TextFiles& files = rig.files;
  // The name is only a label here. The data is an endless run of the letter A with no separator,
  // so nothing but the length limit can stop the item.
  files.openTextFile("/dev/zero", 1);
  EXPECT_EQ(fatalMessageOf([&] { files.readNumberItem(1); }), "Overflow");
  // With a limit of 32767 characters this allows 64 requests for the item, 1 to spare and 8 for
  // the sample, 73 in all.
  EXPECT_LE(fileSystem.requests.size(), (TEXT_SIZE_LIMIT + 1) / 512 + 1 + ENCODING_SAMPLE_BYTES / 512);
}

// Text files as a present-day editor writes them, read character by character to their end.
TEST(TextFilesEncoding, Utf8IsReadAsCodePage437AndCodePage437StaysAsItIs) {
  const std::string BOM = "\xEF\xBB\xBF";
  std::string manyUmlauts;  // sequences that straddle every refill of the buffer
  std::string manyUmlautsRead;
  // Three bytes per round do not divide 512 evenly, so the edges of the buffer fall at different
  // places in the pattern. The first edge parts a sequence: byte 511 is its lead byte and byte 512
  // its continuation.
  for (int i = 0; i < 3000; ++i) {
    manyUmlauts += "a\xC3\xA4";
    manyUmlautsRead += "a\x84";
  }
  struct Case {
    const char* what;
    std::string contents;
    std::string read;
  };
  // The expected text holds one byte for each character. What code page 437 lacks, and what is
  // malformed, reads as a backslash. The byte 84 shows what the mark changes: after it the byte is
  // malformed UTF-8, while in the file without a mark it stays an umlaut.
  const Case cases[] = {
      {"UTF-8",
       "Gr\xC3\xBC\xC3\x9F"
       "e\r\n",
       "Gr\x81\xE1"
       "e\r\n"},
      {"UTF-8 with a byte order mark",
       BOM + "Gr\xC3\xBC\xC3\x9F"
             "e",
       "Gr\x81\xE1"
       "e"},
      {"a byte order mark before ASCII", BOM + "PARIS", "PARIS"},
      {"a byte order mark alone", BOM, ""},
      {"characters code page 437 lacks", "\xE2\x82\xAC\xC5\xBC.", "\\\\."},
      {"a malformed sequence after the mark", BOM + "\x84x", "\\x"},
      {"Ctrl-Z ends UTF-8 text", "\xC3\xA4\x1a\xC3\xA4", "\x84"},
      {"code page 437 umlauts and box drawing", "K\x84se \xC4\xC4\xB3", "K\x84se \xC4\xC4\xB3"},
      {"a sequence at the edge of the first 4 KiB",
       "\xC3\xA4" + std::string(ENCODING_SAMPLE_BYTES - 3, 'a') + "\xC3\xA4z",
       "\x84" + std::string(ENCODING_SAMPLE_BYTES - 3, 'a') + "\x84z"},
      {"many sequences across refills", manyUmlauts, manyUmlautsRead},
  };
  for (const Case& c : cases) {
    TextFilesRig rig;
    rig.open(c.contents);
    std::string read;
    while (!rig.files.atEndOfFile(1)) read += rig.files.readCharacters(1, 1);
    EXPECT_EQ(read, c.read) << c.what;
  }
}

TEST(TextFilesEncoding, ASendFileLineInUtf8ReadsAsCodePage437) {
  TextFilesRig rig;
  rig.open("CQ DE K\xC3\xB6ln\r\n73\r\n");
  // The two bytes of the o-umlaut have become the single code 94, so the line is one character
  // shorter than its bytes.
  EXPECT_EQ(rig.files.readTextLine(1), "CQ DE K\x94ln");
  EXPECT_EQ(rig.files.readTextLine(1), "73");
}

// A pipe whose writer is slow: reading waits for its bytes in virtual time, and the
// keyboard stays alive meanwhile.
TEST(TextFilesPipe, WaitsForBytesAndKeepsKeysTypedMeanwhile) {
  TextFilesRig rig;
  // The closing true lets the end of the file follow the last bytes; the pipe of the next test,
  // with false and no bytes, neither delivers nor ends.
  rig.fileSystem.addPipe("P", {{3 * 1'000'000'000LL, "ab"}}, true);
  rig.keys.typeAt(1'000'000'000LL, "x");
  rig.files.openTextFile("P", 1);
  EXPECT_EQ(rig.files.readCharacters(2, 1), "ab");
  EXPECT_EQ(rig.clock.now(), 3 * 1'000'000'000LL);
  EXPECT_TRUE(rig.files.atEndOfFile(1));
  EXPECT_EQ(rig.keyboard.takeKey(), "x") << "a key typed while the file was waited for";
}

TEST(TextFilesPipe, CtrlBreakEndsAWaitForAPipeThatNeverWrites) {
  TextFilesRig rig;
  rig.fileSystem.addPipe("P", {}, false);
  rig.keys.pressAt(2'000'000'000LL, KeyPress::breakKey());
  rig.files.openTextFile("P", 1);
  EXPECT_THROW(rig.files.readNumberItem(1), BreakRequested);
  // The break ends this wait at the moment it is pressed, whereas a read from the keyboard device
  // first waits for a key.
  EXPECT_EQ(rig.clock.now(), 2'000'000'000LL);
}

TEST(TextFilesOpen, ReportsWhyAFileCannotBeOpened) {
  const std::pair<FileOpenError, const char*> cases[] = {
      {FileOpenError::NotFound, "File not found"},
      {FileOpenError::PathNotFound, "Path not found"},
      {FileOpenError::PermissionDenied, "Permission denied"},
      {FileOpenError::AccessError, "Path/File access error"},
      {FileOpenError::BadFileName, "Bad file name"},
      {FileOpenError::BadFileNameOrNumber, "Bad file name or number"},
  };
  for (const auto& [error, message] : cases) {
    TextFilesRig rig;
    rig.fileSystem.addFile("F", "1");
    // The file does exist, so the message can only come from the failure set here.
    rig.fileSystem.failOpen("F", error);
    EXPECT_EQ(fatalMessageOf([&] { rig.files.openTextFile("F", 1); }), message);
    EXPECT_EQ(fatalMessageOf([&] { rig.files.atEndOfFile(1); }), "Bad file name or number")
        << "a failed open leaves the number free";
  }
}

TEST(TextFilesOpen, RefusesBadNamesAndNumbers) {
  struct Case {
    const char* what;
    std::string name;
    int number;
    const char* message;
  };
  // F is present in each rig, so numbers 0 and 16 are refused for the number alone. Control
  // characters make a name bad before it matters whether such a file exists.
  const Case cases[] = {
      {"missing file", "NONE.TXT", 1, "File not found"},
      {"empty name", "", 1, "Bad file name or number"},
      {"tab in the name", "A\tB.TXT", 1, "Bad file name"},
      {"escape in the name", "A\x1b.TXT", 1, "Bad file name"},
      {"delete in the name", "A\x7f.TXT", 1, "Bad file name"},
      {"number 0", "F", 0, "Bad file name or number"},
      {"number beyond the table", "F", 16, "Bad file name or number"},
  };
  for (const auto& c : cases) {
    TextFilesRig rig;
    rig.fileSystem.addFile("F", "1");
    EXPECT_EQ(fatalMessageOf([&] { rig.files.openTextFile(c.name, c.number); }), c.message) << c.what;
  }
}

TEST(TextFilesOpen, ANumberIsOpenOnceUntilItIsClosed) {
  TextFilesRig rig;
  rig.fileSystem.addFile("A", "first");
  rig.fileSystem.addFile("B", "second");
  rig.files.openTextFile("A", 1);
  // The number is what is taken, not the file: B is refused under 1 but opens under 2.
  EXPECT_EQ(fatalMessageOf([&] { rig.files.openTextFile("B", 1); }), "File already open");
  rig.files.openTextFile("B", 2);
  EXPECT_EQ(rig.files.readTextLine(2), "second");

  rig.files.closeTextFile(1);
  rig.files.closeTextFile(1);  // closing what is not open does nothing
  // This number was not opened at all, and closing it is just as harmless.
  rig.files.closeTextFile(9);
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readCharacters(1, 1); }), "Bad file name or number");
  rig.files.openTextFile("A", 1);
  EXPECT_EQ(rig.files.readTextLine(1), "first") << "a reopened file starts at its beginning";

  // Both numbers are open at this point, so each is checked afterwards, through a different call.
  rig.files.closeAll();
  EXPECT_EQ(fatalMessageOf([&] { rig.files.atEndOfFile(1); }), "Bad file name or number");
  EXPECT_EQ(fatalMessageOf([&] { rig.files.readNumberItem(2); }), "Bad file name or number");
}

}  // namespace
}  // namespace tonwick
