// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/input_device_key_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/input.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonwick {
namespace {

// Checks how Linux input events become timed key edges, with a pipe in place of the device file.
// The fixture writes event records into the pipe, the line's reader takes them at its own pace,
// and the tests collect the edges through takeEdges(), waiting where needed. Requests beyond plain
// reading go to a fake device that holds the key states and notes the grabs. Time comes from a
// clock the tests set, so an edge's time shows whether it was taken from an event's stamp or from
// the clock.
constexpr Nanos MS = 1'000'000;

// A clock the test sets; it counts the reader's wake-ups.
class StepClock final : public Clock {
 public:
  // Starts at 1000 ms, later than every event stamp used below, so an edge timed by the clock
  // cannot be mistaken for one timed by a stamp. It is atomic because the reader can use it while
  // the test changes it.
  std::atomic<Nanos> time{1000 * MS};
  std::atomic<int> wakes{0};

  Nanos now() override { return time; }
  TimeOfDay timeOfDay() override { return {}; }
  void waitUntil(Nanos) override {}
  void wake() override { ++wakes; }
};

// The device's requests as a test sets them; it notes the grabs.
class FakeInputDevice final : public InputDeviceCalls {
 public:
  // Guards `down` and `grabs`, which can be touched by the test and the reader at once. The error
  // codes and `present` are set before a line is opened.
  std::mutex mutex;
  int clockError = 0;
  KeyBitmap down{};
  KeyBitmap present{};
  int presentError = 0;
  std::vector<bool> grabs;

  int useMonotonicClock(int) override { return clockError; }
  int grab(int, bool take) override {
    std::lock_guard lock(mutex);
    grabs.push_back(take);
    return 0;
  }
  int keysDown(int, KeyBitmap& bits) override {
    std::lock_guard lock(mutex);
    bits = down;
    return 0;
  }
  int keysPresent(int, KeyBitmap& bits) override {
    bits = present;
    return presentError;
  }
  void setDown(int key, bool isDown) {
    std::lock_guard lock(mutex);
    // One bit for each key, eight to a byte: key 30 is bit 6 of byte 3.
    auto& byte = down[static_cast<std::size_t>(key / 8)];
    byte = static_cast<std::uint8_t>(isDown ? byte | 1 << key % 8 : byte & ~(1 << key % 8));
  }
};

// The reader on one end of a pipe; the test writes the kernel's events into the other.
class InputDeviceKeyLineTest : public ::testing::Test {
 protected:
  StepClock clock;
  FakeInputDevice device;
  int writeEnd = -1;
  std::unique_ptr<InputDeviceKeyLine> line;

  void open(bool eitherCtrlIsTheKey) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    writeEnd = ends[1];
    // The line gets the read end, and the fixture keeps and closes only the write end.
    line = std::make_unique<InputDeviceKeyLine>(ends[0], eitherCtrlIsTheKey, device, clock);
  }
  ~InputDeviceKeyLineTest() override {
    // The line goes before the write end is closed, since its reader takes the end of the pipe for
    // an unplugged device.
    line.reset();
    if (writeEnd >= 0) close(writeEnd);
  }

  void send(Nanos at, int type, int code, int value) {
    input_event event{};
    // Splits nanoseconds into the seconds and microseconds of the record: 1,234,567,890 becomes 1
    // s and 234,567 us, and what is below a microsecond is lost.
    event.input_event_sec = static_cast<decltype(event.input_event_sec)>(at / 1'000'000'000);
    event.input_event_usec = static_cast<decltype(event.input_event_usec)>(at % 1'000'000'000 / 1000);
    event.type = static_cast<std::uint16_t>(type);
    event.code = static_cast<std::uint16_t>(code);
    event.value = value;
    // A record is far smaller than PIPE_BUF, so the pipe takes it whole and the reader never sees
    // half an event.
    ASSERT_EQ(write(writeEnd, &event, sizeof event), static_cast<ssize_t>(sizeof event));
  }
  void key(Nanos at, int code, int value) {
    send(at, EV_KEY, code, value);
    // The kernel closes each group of changes with a SYN_REPORT, so a key change is sent the same
    // way.
    send(at, EV_SYN, SYN_REPORT, 0);
  }
  // The edges once the reader has taken `count` of them (or after a second).
  std::vector<KeyEdge> edgesAfterReading(std::size_t count) {
    std::vector<KeyEdge> edges;
    // Running out of time returns the edges found so far, so callers check the number or the
    // contents. More than `count` can come back if several arrive at once.
    for (int i = 0; i < 1000 && edges.size() < count; ++i) {
      for (const KeyEdge& e : line->takeEdges()) edges.push_back(e);
      if (edges.size() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return edges;
  }
};

TEST_F(InputDeviceKeyLineTest, CtrlKeysAreTheContactsTimedByTheKernelsStamps) {
  struct Case {
    const char* name;
    bool eitherCtrlIsTheKey;
    std::vector<KeyEdge> expected;
  };
  // All four key changes are sent in both cases. As a straight key, the contact closes at 100 ms
  // with Left Ctrl, stays closed at 300 ms because Right Ctrl is still down, and opens at 400 ms
  // when that is released too. As paddles, each key moves its own contact.
  const Case cases[] = {
      {"straight: either Ctrl is the key",
       true,
       {{100 * MS, KeyContact::Cts, true}, {400 * MS, KeyContact::Cts, false}}},
      {"paddles: Left Ctrl dit, Right Ctrl dah",
       false,
       {{100 * MS, KeyContact::Cts, true},
        {200 * MS, KeyContact::Dsr, true},
        {300 * MS, KeyContact::Cts, false},
        {400 * MS, KeyContact::Dsr, false}}},
  };
  for (const Case& c : cases) {
    open(c.eitherCtrlIsTheKey);
    // This takes the key, and it comes before the events because presses made earlier are not told
    // as edges of their own.
    line->raiseRts();
    // Read late: the stamps, not the reading, time the changes.
    key(100 * MS, LEFT_CTRL_KEY, 1);
    key(150 * MS, LEFT_CTRL_KEY, 2);  // the keyboard's repeat
    key(160 * MS, 30, 1);             // another key
    key(200 * MS, RIGHT_CTRL_KEY, 1);
    key(300 * MS, LEFT_CTRL_KEY, 0);
    key(400 * MS, RIGHT_CTRL_KEY, 0);
    EXPECT_EQ(edgesAfterReading(c.expected.size()), c.expected) << c.name;
    EXPECT_GT(clock.wakes, 0) << c.name << ": the reader wakes the program";
    line.reset();
    close(writeEnd);
    // Marks the descriptor as closed, so the destructor does not close it a second time after the
    // last case.
    writeEnd = -1;
  }
}

TEST_F(InputDeviceKeyLineTest, GrabbedWhileTakenAndKeysDownAtTheTakeAreChanges) {
  open(true);
  key(10 * MS, LEFT_CTRL_KEY, 1);  // before the take: not told
  device.setDown(LEFT_CTRL_KEY, true);
  // Let the reader see it before the take.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(line->takeEdges().empty());
  line->raiseRts();
  // The press is found in the key states the device reports, so it carries the time of the take,
  // 1000 ms, and not the 10 ms of its event.
  EXPECT_EQ(line->takeEdges(), (std::vector<KeyEdge>{{clock.now(), KeyContact::Cts, true}}));
  line->release();
  key(900 * MS, LEFT_CTRL_KEY, 0);  // at the menu
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(line->takeEdges().empty()) << "nothing is kept while the key is not taken";
  EXPECT_EQ(device.grabs, (std::vector<bool>{true, false}));
}

TEST_F(InputDeviceKeyLineTest, AfterDroppedEventsTheKeysAreReadAgain) {
  open(true);
  line->raiseRts();
  key(100 * MS, LEFT_CTRL_KEY, 1);
  ASSERT_EQ(edgesAfterReading(1).size(), 1u);
  // The buffer overflowed: the release is lost in what was dropped; the state tells it.
  device.setDown(LEFT_CTRL_KEY, false);
  send(200 * MS, EV_SYN, SYN_DROPPED, 0);
  send(210 * MS, EV_KEY, LEFT_CTRL_KEY, 1);  // partial, ignored
  send(220 * MS, EV_SYN, SYN_REPORT, 0);
  // The edge comes from the key states read again after the report, and is timed by the clock at
  // 1000 ms, not by the stamps at 200 to 220 ms.
  EXPECT_EQ(edgesAfterReading(1), (std::vector<KeyEdge>{{clock.now(), KeyContact::Cts, false}}));
}

TEST_F(InputDeviceKeyLineTest, AnUnpluggedDeviceOpensTheKey) {
  open(false);
  line->raiseRts();
  key(100 * MS, RIGHT_CTRL_KEY, 1);
  ASSERT_EQ(edgesAfterReading(1).size(), 1u);
  close(writeEnd);  // the read now ends, as it fails with ENODEV on an unplugged device
  writeEnd = -1;
  // No release was ever sent: the line opens the closed contact itself, so a lost device cannot
  // leave the key down.
  EXPECT_EQ(edgesAfterReading(1), (std::vector<KeyEdge>{{clock.now(), KeyContact::Dsr, false}}));
  // Polled for up to a second, so the test does not depend on gone() being true the moment the
  // edge can be seen.
  for (int i = 0; i < 1000 && !line->gone(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(line->gone());
  line->release();
  EXPECT_EQ(device.grabs, std::vector<bool>{true}) << "a device gone is not asked again";
}

TEST_F(InputDeviceKeyLineTest, WithoutTheMonotonicClockChangesAreTimedAsRead) {
  // Set before open(), so the line meets the refusal from its start.
  device.clockError = EINVAL;
  open(true);
  line->raiseRts();
  clock.time = 5000 * MS;
  key(100 * MS, LEFT_CTRL_KEY, 1);
  // The event is stamped 100 ms, but without the common clock that stamp cannot be compared with
  // the program's time, so the 5000 ms at reading counts.
  EXPECT_EQ(edgesAfterReading(1), (std::vector<KeyEdge>{{5000 * MS, KeyContact::Cts, true}}));
}

TEST(InputDeviceKeyLines, ADeviceThatCannotServeSaysWhyInOneLine) {
  StepClock clock;
  FakeInputDevice device;
  char folder[] = "/tmp/tonwick-input-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string plainFile = std::string(folder) + "/event0";
  // An empty ordinary file can be opened, so in the cases using it the refusal has to come from
  // the answers of the fake device.
  close(::open(plainFile.c_str(), O_CREAT | O_WRONLY, 0600));
  struct Case {
    const char* name;
    std::string path;
    int presentError;
    bool hasCtrl;
    std::string notice;
  };
  const Case cases[] = {
      {"missing", std::string(folder) + "/nothing", 0, true,
       "Cannot open key input " + std::string(folder) +
           "/nothing: no such device; plug the adapter in, see tonwick --list-key-inputs"},
      {"not an input device", plainFile, ENOTTY, true,
       "Cannot open key input " + plainFile + ": not an input device; see tonwick --list-key-inputs"},
      {"no Ctrl keys", plainFile, 0, false,
       "Cannot use key input " + plainFile + ": it has no Ctrl keys; see tonwick --list-key-inputs"},
  };
  for (const Case& c : cases) {
    // The cases share one device, so both of its answers are set anew each time.
    device.presentError = c.presentError;
    device.present = {};
    if (c.hasCtrl) device.present[LEFT_CTRL_KEY / 8] = 1 << LEFT_CTRL_KEY % 8;
    InputDeviceKeyLines lines(c.path, true, clock, device);
    auto opened = lines.openPort(1);
    ASSERT_TRUE(std::holds_alternative<KeyLineOpenFailure>(opened)) << c.name;
    EXPECT_EQ(std::get<KeyLineOpenFailure>(opened).notice, c.notice) << c.name;
  }
  EXPECT_EQ(inputDeviceNotice("/dev/input/event3", EACCES),
            "Cannot open key input /dev/input/event3: permission denied; join the input group or add a udev "
            "rule (README, Hand key)");
  // rmdir() removes only an empty folder, so the file goes first.
  unlink(plainFile.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace tonwick
