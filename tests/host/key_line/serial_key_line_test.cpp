// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/serial_key_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tonwick {
namespace {

// Modem lines set by the test: what TIOCMGET and TIOCGICOUNT answer at this moment.
class FakeModemLines final : public ModemLineCalls {
 public:
  // The order of the fields matters: the tables below fill them by position, and {false, 40}
  // leaves dsrOn at false.
  struct Lines {
    bool ctsOn = false;
    long transitions = 0;
    bool dsrOn = false;
  };
  Lines lines;
  int counterError = 0;    // ENOTTY: the driver keeps no counter
  int modemBitsError = 0;  // ENOTTY: no modem lines at all
  // Also the index of the next entry in waitResults, so it is counted under mutex_.
  int waitCalls = 0;
  std::vector<int> waitResults;  // answered in turn; after the last, waitError
  int waitError = ENOTTY;
  bool blockInWait = false;  // wait in poll() until a signal ends it
  // Fulfilled by the wait that returns waitError. A promise can be set only once, so a further
  // wait after that one would throw.
  std::promise<void> watcherFinished;
  std::vector<std::string> requests;

  int clearModemBits(int, int bits) override { return record("clear", bits); }
  int setModemBits(int, int bits) override { return record("set", bits); }
  // The answer is an error number or 0, not -1 with errno, and a failure leaves bits untouched.
  int getModemBits(int, int& bits) override {
    if (modemBitsError != 0) return modemBitsError;
    bits = (lines.ctsOn ? TIOCM_CTS : 0) | (lines.dsrOn ? TIOCM_DSR : 0);
    return 0;
  }
  int getCtsTransitions(int, long& transitions) override {
    if (counterError != 0) return counterError;
    transitions = lines.transitions;
    return 0;
  }
  // The scripted results go first, one for each call; then comes the blocking wait if the test
  // asked for it, and last waitError. With waitResults {0, EINTR} the third call is the first to
  // get past the script.
  int waitForCtsChange(int) override {
    std::lock_guard lock(mutex_);
    const std::size_t call = static_cast<std::size_t>(waitCalls++);
    if (call < waitResults.size()) return waitResults[call];
    // Without descriptors or a timeout only a signal ends this poll(), and poll() is not restarted
    // after a signal handler. The mutex stays held meanwhile, so a second caller would block as
    // well.
    if (blockInWait && poll(nullptr, 0, -1) < 0 && errno == EINTR) return EINTR;
    watcherFinished.set_value();
    return waitError;
  }

 private:
  // Knows a request for one line alone; a mask with both DTR and RTS would be logged with a
  // question mark and fail the comparisons of the tests.
  int record(const char* what, int bits) {
    requests.push_back(std::string(what) + (bits == TIOCM_DTR ? " DTR" : bits == TIOCM_RTS ? " RTS" : " ?"));
    return 0;
  }
  std::mutex mutex_;
};

// Counts wake-ups; the key line never asks it the time.
class WakeCountingClock final : public Clock {
 public:
  // Atomic because the port's helper thread raises it while the test thread reads it.
  std::atomic<int> wakes{0};
  Nanos now() override { return 0; }
  TimeOfDay timeOfDay() override { return {}; }
  void waitUntil(Nanos) override {}
  void wake() override { ++wakes; }
};

// Attaches a port to the fake with -1 as descriptor, so nothing real is opened. A refusal is
// recorded as a test failure and gives null, which the callers check before they go on. Callers
// declare the fake and the clock before the device, so that it is destroyed first.
std::unique_ptr<KeyLineDevice> attached(FakeModemLines& lines, WakeCountingClock& clock) {
  auto result = SerialKeyLine::attach(-1, "/dev/fake", lines, clock, "");
  auto* device = std::get_if<std::unique_ptr<KeyLineDevice>>(&result);
  if (device == nullptr) ADD_FAILURE() << std::get<KeyLineOpenFailure>(result).reason;
  return device ? std::move(*device) : nullptr;
}

// An adapter unplugged with the key down: the reads fail with EIO from then on, the port
// says why, naming its device, and its lines read as off.
TEST(SerialKeyLine, ARequestThatFailsLaterStopsThePortForGood) {
  FakeModemLines fake;
  fake.counterError = ENOTTY;
  WakeCountingClock clock;
  auto line = attached(fake, clock);
  ASSERT_TRUE(line);
  fake.lines.ctsOn = true;
  EXPECT_EQ(line->readStatus(), (KeyLineStatus{true, true}));
  EXPECT_EQ(line->stoppedReason(), "");
  fake.modemBitsError = EIO;
  EXPECT_EQ(line->readStatus(), KeyLineStatus{});
  EXPECT_EQ(line->stoppedReason(), "/dev/fake: Input/output error");
  // A different error after the first one must not replace the reason already given.
  fake.modemBitsError = ENODEV;
  line->readStatus();
  EXPECT_EQ(line->stoppedReason(), "/dev/fake: Input/output error") << "the first reason stays";
}

TEST(SerialKeyLine, StateComparePathReportsChangesAgainstTheLastRead) {
  FakeModemLines fake;
  fake.counterError = ENOTTY;
  WakeCountingClock clock;
  auto line = attached(fake, clock);
  ASSERT_TRUE(line);
  EXPECT_FALSE(static_cast<SerialKeyLine&>(*line).countsTransitions());
  struct Read {
    bool ctsOn;
    KeyLineStatus expected;
    const char* what;
  };
  // Each row is judged against the row before it, so their order is part of the test. The first
  // status field tells of a change, the second whether the key is down; the first row counts as a
  // change because the line was open when the port was attached.
  const Read reads[] = {
      {true, {true, true}, "a key closed at the start: CTS rose with RTS"},
      {true, {false, true}, "held"},
      {false, {true, false}, "released"},
      {false, {false, false}, "open"},
      {true, {true, true}, "pressed"},
  };
  for (const Read& r : reads) {
    fake.lines.ctsOn = r.ctsOn;
    EXPECT_EQ(line->readStatus(), r.expected) << r.what;
  }
}

TEST(SerialKeyLine, CounterPathSeesAPressAndReleaseBetweenTwoReads) {
  FakeModemLines fake;
  fake.lines = {false, 40};  // taken when the port is attached, before RTS goes up
  WakeCountingClock clock;
  auto line = attached(fake, clock);
  ASSERT_TRUE(line);
  EXPECT_TRUE(static_cast<SerialKeyLine&>(*line).countsTransitions());
  struct Read {
    FakeModemLines::Lines lines;
    KeyLineStatus expected;
    const char* what;
  };
  // Starting from 40 with the key open, an even count goes with an open key and an odd one with a
  // closed key. From 40 to 42 the state is the same but the count moved, so a change is reported.
  // At 45 with CTS off the state runs ahead of the count: the change is reported there, and 46
  // must not report it again.
  const Read reads[] = {
      {{false, 40}, {false, false}, "nothing yet"},
      {{false, 42}, {true, false}, "pressed and released between the reads"},
      {{false, 42}, {false, false}, "open"},
      {{true, 43}, {true, true}, "pressed"},
      {{true, 45}, {true, true}, "released and pressed again between the reads"},
      {{true, 45}, {false, true}, "held"},
      {{false, 45}, {true, false}, "released, shown before it is counted (a USB adapter)"},
      {{false, 46}, {false, false}, "the count catches up: no second change"},
  };
  for (const Read& r : reads) {
    fake.lines = r.lines;
    EXPECT_EQ(line->readStatus(), r.expected) << r.what;
  }
}

TEST(SerialKeyLine, DsrIsReportedFromItsStateBesideCts) {
  FakeModemLines fake;
  fake.lines = {false, 7, true};
  WakeCountingClock clock;
  auto line = attached(fake, clock);
  ASSERT_TRUE(line);
  struct Read {
    FakeModemLines::Lines lines;
    KeyLineStatus expected;
    const char* what;
  };
  // The third and fourth status fields are the change and the state of DSR. The count, 7 and then
  // 8, belongs to CTS alone, so letting go of DSR in the third row shows while the count stays at
  // 8.
  const Read reads[] = {
      {{false, 7, true}, {false, false, true, true}, "a dah paddle closed at the start"},
      {{true, 8, true}, {true, true, false, true}, "a squeeze"},
      {{true, 8, false}, {false, true, true, false}, "the dah side let go"},
      {{true, 8, false}, {false, true, false, false}, "the dit side held"},
  };
  for (const Read& r : reads) {
    fake.lines = r.lines;
    EXPECT_EQ(line->readStatus(), r.expected) << r.what;
  }
}

TEST(SerialKeyLine, RaisingRtsClearsDtrThenSetsRts) {
  FakeModemLines lines;
  WakeCountingClock clock;
  auto line = attached(lines, clock);
  ASSERT_TRUE(line);
  line->raiseRts();
  // The whole log is compared, so this also shows that attaching asks for no change of the lines
  // by itself.
  EXPECT_EQ(lines.requests, (std::vector<std::string>{"clear DTR", "set RTS"}));
}

TEST(SerialKeyLine, DeviceWithoutModemLinesIsRefused) {
  // ENOTTY and EINVAL both mean a device without such lines and share one fixed text; EIO is a
  // real fault and keeps the system's own message.
  for (const int error : {ENOTTY, EINVAL, EIO}) {
    FakeModemLines lines;
    lines.modemBitsError = error;
    WakeCountingClock clock;
    auto result = SerialKeyLine::attach(-1, "/dev/fake", lines, clock, "");
    ASSERT_TRUE(std::holds_alternative<KeyLineOpenFailure>(result)) << error;
    const auto& failure = std::get<KeyLineOpenFailure>(result);
    EXPECT_EQ(failure.deviceName, "/dev/fake");
    EXPECT_EQ(failure.reason, error == EIO ? std::string(std::strerror(EIO)) : "no modem control lines")
        << error;
  }
}

TEST(SerialKeyLine, HelperThreadWakesTheClockAtEveryChange) {
  FakeModemLines lines;
  // Three zeros give three wake-ups and EINTR none; the fifth wait gets EINVAL, which adds the
  // fourth wake-up and ends the thread.
  lines.waitResults = {0, EINTR, 0, 0};
  lines.waitError = EINVAL;
  auto finished = lines.watcherFinished.get_future();
  WakeCountingClock clock;
  auto line = attached(lines, clock);
  ASSERT_TRUE(line);
  ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  // The promise is fulfilled inside the last wait, before the helper has acted on its result, so
  // the fourth wake-up may come a little later. The loop gives it about ten seconds.
  for (int i = 0; i < 10'000 && clock.wakes < 4; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(clock.wakes, 4) << "three changes and the refusal that ends a long wait; the interrupted "
                               "wait is no change";
  EXPECT_FALSE(line->watchedSince()) << "the refused wait leaves the 1 ms poll";
  line.reset();  // the thread has ended by itself: destruction joins it
}

TEST(SerialKeyLine, ThePortIsWatchedWhileItsHelperWaitsInTheDriver) {
  FakeModemLines lines;
  lines.blockInWait = true;
  WakeCountingClock clock;
  auto line = attached(lines, clock);
  ASSERT_TRUE(line);
  // The helper starts on its own schedule, so the test asks again every millisecond, up to 10,000
  // times.
  for (int i = 0; i < 10'000 && !line->watchedSince(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(line->watchedSince()) << "the helper went into its wait";
  EXPECT_EQ(*line->watchedSince(), 0) << "since the clock's time when it went in (this clock stands at 0)";
}

TEST(SerialKeyLine, DestructionEndsAHelperThreadBlockedInItsWait) {
  FakeModemLines lines;
  lines.blockInWait = true;
  WakeCountingClock clock;
  auto line = attached(lines, clock);
  ASSERT_TRUE(line);
  // Destroying the port on another thread lets the test put a limit on it. The future is declared
  // after the line and so is destroyed first, and its destructor waits for the task, which still
  // uses the line by reference.
  auto destroyed = std::async(std::launch::async, [&line] { line.reset(); });
  EXPECT_EQ(destroyed.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(SerialKeyLines, PseudoTerminalAndMissingDeviceAreRefusedWithTheirReasons) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname() returns a static buffer, so the name is copied at once. The other side can be opened
  // only after grantpt() and unlockpt().
  const std::string slave = ptsname(master);
  WakeCountingClock clock;
  // No fake is passed here: the real requests reach the pseudo-terminal, which has no modem lines.
  // The first path is port 1, the second port 2.
  SerialKeyLines ports(slave, "/nonexistent/ttyS9", clock);

  auto first = ports.openPort(1);
  ASSERT_TRUE(std::holds_alternative<KeyLineOpenFailure>(first));
  EXPECT_EQ(std::get<KeyLineOpenFailure>(first).deviceName, slave);
  EXPECT_EQ(std::get<KeyLineOpenFailure>(first).reason, "no modem control lines");

  auto second = ports.openPort(2);
  ASSERT_TRUE(std::holds_alternative<KeyLineOpenFailure>(second));
  EXPECT_EQ(std::get<KeyLineOpenFailure>(second).deviceName, "/nonexistent/ttyS9");
  EXPECT_EQ(std::get<KeyLineOpenFailure>(second).reason, std::strerror(ENOENT));
  close(master);
}

TEST(SerialKeyLines, OpeningClearsDtrBeforeAnythingElse) {
  // A pseudo-terminal opens like a serial device; the modem-line requests are the fake's.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  FakeModemLines lines;
  // Keeps the helper in its wait, as a driver would, until the port is destroyed.
  lines.blockInWait = true;
  WakeCountingClock clock;
  SerialKeyLines ports(ptsname(master), "/nonexistent/ttyS9", clock, lines);
  auto opened = ports.openPort(1);
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<KeyLineDevice>>(opened));
  // An exact match: opening must not raise RTS either, which is left to raiseRts().
  EXPECT_EQ(lines.requests, std::vector<std::string>{"clear DTR"})
      << "the pulse the open raised ends at once";
  // The port goes before the master side is closed, while its descriptor still has a partner.
  std::get<std::unique_ptr<KeyLineDevice>>(opened).reset();
  close(master);
}

TEST(UsbLatencyAdvice, OnlyATimerAboveOneMillisecondGetsAdvice) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folders.
  const fs::path root = fs::temp_directory_path() / ("tonwick-usb-serial-" + std::to_string(getpid()));
  fs::create_directories(root / "ttyUSB0");
  fs::create_directories(root / "ttyUSB1");
  // The temporary stream is closed at the end of the statement, so the text is in the file before
  // it is read below.
  std::ofstream(root / "ttyUSB0" / "latency_timer") << "16\n";
  std::ofstream(root / "ttyUSB1" / "latency_timer") << "1\n";

  const std::string advice = usbLatencyAdvice("/dev/ttyUSB0", root.string());
  EXPECT_EQ(advice, "USB latency 16 ms: echo 1 > " + (root / "ttyUSB0" / "latency_timer").string());
  // One millisecond is the limit and still gets no advice. ttyS0 below has no folder under the
  // root at all, which gives the same empty answer.
  EXPECT_EQ(usbLatencyAdvice("/dev/ttyUSB1", root.string()), "");
  EXPECT_EQ(usbLatencyAdvice("/dev/ttyS0", root.string()), "") << "not a USB adapter";
  fs::remove_all(root);
}

}  // namespace
}  // namespace tonwick
