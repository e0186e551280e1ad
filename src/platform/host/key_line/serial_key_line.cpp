// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/serial_key_line.h"

#include <fcntl.h>
#ifdef __linux__
#include <linux/serial.h>
#endif
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace tonwick {
namespace {

// Ends the helper thread's blocking wait: a signal with a handler that does nothing makes
// TIOCMIWAIT return EINTR. SIGURG is ignored by default, so a stray one harms nothing.
constexpr int WATCHER_STOP_SIGNAL = SIGURG;

void ignoreStopSignal(int) {}

void installStopSignalHandler() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_handler = ignoreStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: the wait must end
    sigaction(WATCHER_STOP_SIGNAL, &action, nullptr);
  });
}

int errnoOf(int result) { return result == 0 ? 0 : errno; }

class SystemModemLineCalls final : public ModemLineCalls {
 public:
  int clearModemBits(int descriptor, int bits) override {
    return errnoOf(ioctl(descriptor, TIOCMBIC, &bits));
  }
  int setModemBits(int descriptor, int bits) override { return errnoOf(ioctl(descriptor, TIOCMBIS, &bits)); }
  int getModemBits(int descriptor, int& bits) override { return errnoOf(ioctl(descriptor, TIOCMGET, &bits)); }
#if defined(TIOCGICOUNT) && defined(TIOCMIWAIT)
  int getCtsTransitions(int descriptor, long& transitions) override {
    serial_icounter_struct counts{};
    if (ioctl(descriptor, TIOCGICOUNT, &counts) != 0) return errno;
    transitions = counts.cts;
    return 0;
  }
  int waitForCtsChange(int descriptor) override {
    // DSR as well: a paddle's dah contact.
    return errnoOf(ioctl(descriptor, TIOCMIWAIT, static_cast<unsigned long>(TIOCM_CTS | TIOCM_DSR)));
  }
#else
  // Hosts without these requests compare states and poll.
  int getCtsTransitions(int, long&) override { return ENOTTY; }
  int waitForCtsChange(int) override { return ENOTTY; }
#endif
};

// What drivers answer for a request they do not know.
bool isUnsupported(int error) { return error == ENOTTY || error == EINVAL; }

}  // namespace

ModemLineCalls& systemModemLineCalls() {
  static SystemModemLineCalls calls;
  return calls;
}

std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> SerialKeyLine::attach(
    int descriptor, std::string deviceName, ModemLineCalls& calls, Clock& clock, std::string advice) {
  int bits = 0;
  if (const int error = calls.getModemBits(descriptor, bits); error != 0) {
    close(descriptor);
    return KeyLineOpenFailure{std::move(deviceName),
                              isUnsupported(error) ? "no modem control lines" : std::strerror(error)};
  }
  return std::unique_ptr<KeyLineDevice>(
      new SerialKeyLine(descriptor, std::move(deviceName), calls, clock, std::move(advice)));
}

SerialKeyLine::SerialKeyLine(int descriptor, std::string deviceName, ModemLineCalls& calls, Clock& clock,
                             std::string advice)
    : descriptor_(descriptor),
      deviceName_(std::move(deviceName)),
      calls_(calls),
      clock_(clock),
      advice_(std::move(advice)) {
  long transitions = 0;
  countsTransitions_ = calls_.getCtsTransitions(descriptor_, transitions) == 0;
  int bits = 0;
  const bool ctsOn = calls_.getModemBits(descriptor_, bits) == 0 && (bits & TIOCM_CTS) != 0;
  changes_.emplace(countsTransitions_ ? std::optional<long>(transitions) : std::nullopt, ctsOn);
  installStopSignalHandler();
  watcher_ = std::thread([this] { watchForChanges(); });
}

SerialKeyLine::~SerialKeyLine() {
  stopWatching();
  close(descriptor_);
}

void SerialKeyLine::raiseRts() {
  // Failures are not reported: a port without these lines was refused when it was opened,
  // and one that has gone away reads as a key that is up.
  calls_.clearModemBits(descriptor_, TIOCM_DTR);
  calls_.setModemBits(descriptor_, TIOCM_RTS);
}

KeyLineStatus SerialKeyLine::readStatus() {
  // The counter first, then the state: a transition between the two reads shows in the
  // state ahead of the count, which the tracker takes as one change.
  std::optional<long> transitions;
  if (countsTransitions_) {
    long count = 0;
    if (calls_.getCtsTransitions(descriptor_, count) == 0) transitions = count;
  }
  int bits = 0;
  // The lines were read when the port was opened: a request that fails now means the
  // device has gone (a USB adapter unplugged answers EIO or ENODEV), for good.
  if (const int error = calls_.getModemBits(descriptor_, bits); error != 0) {
    if (stoppedReason_.empty()) stoppedReason_ = deviceName_ + ": " + std::strerror(error);
    return {};
  }
  const bool ctsOn = (bits & TIOCM_CTS) != 0;
  // A paddle's dah contact: the keyer reads its state alone, so the state compared with
  // the last read is all it needs; the first read reports a closed contact as a change.
  const bool dsrOn = (bits & TIOCM_DSR) != 0;
  const bool dsrChanged = lastDsrOn_ ? dsrOn != *lastDsrOn_ : dsrOn;
  lastDsrOn_ = dsrOn;
  // A count that fails this once leaves the state alone to tell.
  KeyLineStatus status = changes_->update(clock_.now(), transitions, ctsOn);
  status.dsrChanged = dsrChanged;
  status.dsrOn = dsrOn;
  return status;
}

void SerialKeyLine::watchForChanges() {
  // Only the stop signal may reach this thread; the program's own signals go elsewhere.
  sigset_t onlyStop;
  sigfillset(&onlyStop);
  sigdelset(&onlyStop, WATCHER_STOP_SIGNAL);
  pthread_sigmask(SIG_SETMASK, &onlyStop, nullptr);
  while (!stopping_) {
    watchedSince_ = clock_.now();
    const int error = calls_.waitForCtsChange(descriptor_);
    watchedSince_ = NOT_WATCHING;
    if (error == 0) {
      clock_.wake();
    } else if (error != EINTR) {
      // The driver cannot wait for changes: the 1 ms poll is all there is. A long wait
      // begun while the helper was thought to work ends now and polls instead.
      clock_.wake();
      break;
    }
  }
  watcherDone_ = true;
}

std::optional<Nanos> SerialKeyLine::watchedSince() const {
  const Nanos since = watchedSince_;
  if (since == NOT_WATCHING) return std::nullopt;
  return since;
}

void SerialKeyLine::stopWatching() {
  stopping_ = true;
  // The signal may come just before the thread enters its wait; send it again until the
  // thread has seen the stop.
  while (!watcherDone_) {
    pthread_kill(watcher_.native_handle(), WATCHER_STOP_SIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  watcher_.join();
}

std::string usbLatencyAdvice(const std::string& deviceName, const std::string& sysfsRoot) {
  // A link such as /dev/serial/by-id/... names the tty only once it is resolved. Plain C
  // calls throughout: the C++ path and stream classes would bring their locales into the
  // program for one file name and one number.
  std::string device = deviceName;
  if (char* resolved = ::realpath(deviceName.c_str(), nullptr)) {
    device = resolved;
    std::free(resolved);
  }
  const std::string ttyName = device.substr(device.find_last_of('/') + 1);
  const std::string timerFile = sysfsRoot + "/" + ttyName + "/latency_timer";
  std::FILE* timer = std::fopen(timerFile.c_str(), "r");
  if (timer == nullptr) return {};
  int latencyMs = 0;
  const bool read = std::fscanf(timer, "%d", &latencyMs) == 1;
  std::fclose(timer);
  if (!read || latencyMs <= 1) return {};
  return "USB latency " + std::to_string(latencyMs) + " ms: echo 1 > " + timerFile;
}

SerialKeyLines::SerialKeyLines(std::string port1Device, std::string port2Device, Clock& clock,
                               ModemLineCalls& calls)
    : port1Device_(std::move(port1Device)),
      port2Device_(std::move(port2Device)),
      clock_(clock),
      calls_(calls) {}

std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> SerialKeyLines::openPort(int port) {
  const std::string& deviceName = port == 1 ? port1Device_ : port2Device_;
  std::string advice = usbLatencyAdvice(deviceName);
  // No line settings are changed: only the modem lines are used. Opening a UART raises
  // DTR and RTS; DTR goes down again with the very next request, so the pulse lasts only
  // the rest of the open call. Avoiding it altogether would mean a baud rate of 0 in the
  // port's settings, which stay with the port for every later user.
  const int descriptor = open(deviceName.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return KeyLineOpenFailure{deviceName, std::strerror(errno)};
  calls_.clearModemBits(descriptor, TIOCM_DTR);
  return SerialKeyLine::attach(descriptor, deviceName, calls_, clock_, std::move(advice));
}

}  // namespace tonwick
