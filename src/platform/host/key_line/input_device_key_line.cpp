// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/host/key_line/input_device_key_line.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace tonwick {
namespace {

constexpr Nanos NANOS_PER_SECOND = 1'000'000'000;
constexpr int KEY_RELEASED = 0;
constexpr int KEY_PRESSED = 1;  // 2 is the keyboard's repeat, which changes nothing

// Some of these requests answer a positive byte count on success, so anything from 0 up becomes 0.
// Errno is read only after a failure, while it still belongs to that call.
int errnoOf(int result) { return result >= 0 ? 0 : errno; }

class SystemInputDeviceCalls final : public InputDeviceCalls {
 public:
  int useMonotonicClock(int descriptor) override {
    int clock = CLOCK_MONOTONIC;
    return errnoOf(ioctl(descriptor, EVIOCSCLOCKID, &clock));
  }
  int grab(int descriptor, bool take) override {
    return errnoOf(ioctl(descriptor, EVIOCGRAB, static_cast<unsigned long>(take ? 1 : 0)));
  }
  int keysDown(int descriptor, KeyBitmap& bits) override {
    return errnoOf(ioctl(descriptor, EVIOCGKEY(bits.size()), bits.data()));
  }
  int keysPresent(int descriptor, KeyBitmap& bits) override {
    return errnoOf(ioctl(descriptor, EVIOCGBIT(EV_KEY, bits.size()), bits.data()));
  }
};

void closeOnExecNonBlocking(int descriptor) {
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) | O_NONBLOCK);
  fcntl(descriptor, F_SETFD, FD_CLOEXEC);
}

}  // namespace

// One stateless object serves every key line. Being static, it outlives the references that the
// key lines keep to it.
InputDeviceCalls& systemInputDeviceCalls() {
  static SystemInputDeviceCalls calls;
  return calls;
}

InputDeviceKeyLine::InputDeviceKeyLine(int descriptor, bool eitherCtrlIsTheKey, InputDeviceCalls& calls,
                                       Clock& clock)
    : descriptor_(descriptor), calls_(calls), clock_(clock), contacts_(eitherCtrlIsTheKey) {
  // Without it the stamps are wall-clock times, which the program's clock cannot place:
  // changes are then timed as they are read.
  stampsOnProgramClock_ = calls_.useMonotonicClock(descriptor_) == 0;
  // This pipe exists only to end the helper thread, which otherwise sleeps in poll without a time
  // limit.
  int stop[2] = {-1, -1};
  if (pipe(stop) == 0) {
    stopReadDescriptor_ = stop[0];
    stopWriteDescriptor_ = stop[1];
    closeOnExecNonBlocking(stopReadDescriptor_);
    closeOnExecNonBlocking(stopWriteDescriptor_);
  }
  // Started last, since the thread uses the stop pipe, the stamp setting and the contacts at once.
  reader_ = std::thread([this] { readEvents(); });
}

// The byte makes the stop pipe readable, which brings the reader out of poll. The join has to come
// before the closes, because the thread polls and reads these descriptors until it returns.
InputDeviceKeyLine::~InputDeviceKeyLine() {
  const char byte = 1;
  [[maybe_unused]] const auto written = write(stopWriteDescriptor_, &byte, 1);
  reader_.join();
  close(stopReadDescriptor_);
  close(stopWriteDescriptor_);
  // Closing the descriptor gives a grab back as well; so does the end of the process,
  // however it ends.
  close(descriptor_);
}

// Starts a hand-key loop from a clean state: edges and contacts left from before are dropped, then
// the keys held now are entered as fresh changes. The device is asked before the lock is taken, so
// the reader is not held up by the requests. If the key query fails, both keys count as up.
void InputDeviceKeyLine::raiseRts() {
  if (gone_) return;
  calls_.grab(descriptor_, true);
  KeyBitmap down{};
  const bool known = calls_.keysDown(descriptor_, down) == 0;
  const Nanos now = clock_.now();
  std::lock_guard lock(mutex_);
  // Set before the setKey calls below, which queue an edge only while this is true.
  taken_ = true;
  edges_.clear();
  contacts_.reset();
  // A key already down is a change at the take, as a serial key closed before RTS rises.
  setKey(LEFT_CTRL_KEY, known && keyBit(down, LEFT_CTRL_KEY), now);
  setKey(RIGHT_CTRL_KEY, known && keyBit(down, RIGHT_CTRL_KEY), now);
}

// Clearing the flag first stops the queue before the keyboard goes back to everyone. Edges already
// queued stay until takeEdges collects them or the next raiseRts clears them.
void InputDeviceKeyLine::release() {
  {
    std::lock_guard lock(mutex_);
    taken_ = false;
  }
  if (!gone_) calls_.grab(descriptor_, false);
}

// Swapping hands over the whole queue and leaves it empty in one short hold of the lock, so each
// edge is delivered once.
std::vector<KeyEdge> InputDeviceKeyLine::takeEdges() {
  std::lock_guard lock(mutex_);
  std::vector<KeyEdge> edges;
  edges.swap(edges_);
  return edges;
}

// Body of the helper thread. It leaves in two ways: a stop request returns at once, while a read
// or poll failure breaks out of the loop to open the key and mark the device as gone.
void InputDeviceKeyLine::readEvents() {
  std::vector<std::uint8_t> pending;
  for (;;) {
    pollfd watched[2] = {{descriptor_, POLLIN, 0}, {stopReadDescriptor_, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (watched[1].revents != 0) return;
    std::uint8_t buffer[64 * sizeof(input_event)];
    const ssize_t count = read(descriptor_, buffer, sizeof buffer);
    if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (count <= 0) break;  // ENODEV when unplugged; the end of a file or pipe
    // Taken before waiting for the lock, so that a busy main thread does not shift the time of a
    // change.
    const Nanos readAt = clock_.now();
    pending.insert(pending.end(), buffer, buffer + count);
    std::size_t used = 0;
    {
      std::lock_guard lock(mutex_);
      // Only complete events are taken. With 24-byte events, 60 bytes yield two, and the last 12
      // stay in pending until the next read completes them.
      for (; pending.size() - used >= sizeof(input_event); used += sizeof(input_event)) {
        input_event raw{};
        std::memcpy(&raw, pending.data() + used, sizeof raw);
        // Seconds and microseconds become nanoseconds: 5 s and 250000 µs give 5,250,000,000.
        take({static_cast<Nanos>(raw.input_event_sec) * NANOS_PER_SECOND +
                  static_cast<Nanos>(raw.input_event_usec) * 1000,
              raw.type, raw.code, raw.value},
             readAt);
      }
    }
    pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(used));
    // Woken after the lock is released and the edges are queued, so the waiting side finds them
    // there and need not wait for the mutex.
    clock_.wake();
  }
  // Gone: the key opens, and nothing more comes.
  {
    std::lock_guard lock(mutex_);
    const Nanos now = clock_.now();
    setKey(LEFT_CTRL_KEY, false, now);
    setKey(RIGHT_CTRL_KEY, false, now);
  }
  gone_ = true;
  clock_.wake();
}

// Turns one raw event into a key change; the caller holds the mutex. After an overflow, events are
// skipped up to and including the next SYN_REPORT, and the real key state is then asked for, so
// that a lost release cannot leave a key held down.
void InputDeviceKeyLine::take(const InputEvent& event, Nanos readAt) {
  if (event.type == EV_SYN && event.code == SYN_DROPPED) {
    // The kernel's buffer overflowed: what follows up to the next report is partial.
    dropping_ = true;
    return;
  }
  if (dropping_) {
    if (event.type == EV_SYN && event.code == SYN_REPORT) {
      dropping_ = false;
      resynchronise(readAt);
    }
    return;
  }
  // Keyboard repeats (value 2) stop here, so a held key remains a single press.
  if (event.type != EV_KEY || (event.value != KEY_PRESSED && event.value != KEY_RELEASED)) return;
  if (event.code != LEFT_CTRL_KEY && event.code != RIGHT_CTRL_KEY) return;
  // A stamp after the read is no stamp the clock can have made.
  const Nanos at = stampsOnProgramClock_ && event.at <= readAt ? event.at : readAt;
  setKey(event.code, event.value == KEY_PRESSED, at);
}

// Changes lost in the overflow have no stamps, so the read time stands in for them. If the query
// fails, the contacts stay as they were.
void InputDeviceKeyLine::resynchronise(Nanos readAt) {
  KeyBitmap down{};
  if (calls_.keysDown(descriptor_, down) != 0) return;
  setKey(LEFT_CTRL_KEY, keyBit(down, LEFT_CTRL_KEY), readAt);
  setKey(RIGHT_CTRL_KEY, keyBit(down, RIGHT_CTRL_KEY), readAt);
}

// Both threads come through here, with the mutex held. The contacts follow every change even when
// no loop has taken the key; only the queueing depends on taken_.
void InputDeviceKeyLine::setKey(int key, bool down, Nanos at) {
  const auto edge = contacts_.change(key == RIGHT_CTRL_KEY, down, at);
  // At the menu nobody reads the key: its changes are not kept for later.
  if (edge && taken_) edges_.push_back(*edge);
}

InputDeviceKeyLines::InputDeviceKeyLines(std::string path, bool eitherCtrlIsTheKey, Clock& clock,
                                         InputDeviceCalls& calls)
    : path_(std::move(path)), eitherCtrlIsTheKey_(eitherCtrlIsTheKey), clock_(clock), calls_(calls) {}

// The port number is ignored, as the path alone names the device. A device is accepted only when
// it answers the key query and has at least one of the two Ctrl keys; each refusal after the open
// closes the descriptor first.
std::variant<std::unique_ptr<KeyLineDevice>, KeyLineOpenFailure> InputDeviceKeyLines::openPort(int) {
  const int descriptor = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) {
    // Copied at once, since building the texts below could change errno.
    const int error = errno;
    return KeyLineOpenFailure{path_, std::strerror(error), inputDeviceNotice(path_, error)};
  }
  KeyBitmap present{};
  if (const int error = calls_.keysPresent(descriptor, present); error != 0) {
    close(descriptor);
    return KeyLineOpenFailure{path_, std::strerror(error), inputDeviceNotice(path_, error)};
  }
  if (!keyBit(present, LEFT_CTRL_KEY) && !keyBit(present, RIGHT_CTRL_KEY)) {
    close(descriptor);
    return KeyLineOpenFailure{path_, "no Ctrl keys", inputDeviceWithoutCtrlNotice(path_)};
  }
  // From here the key line owns the descriptor and closes it in its destructor.
  return std::make_unique<InputDeviceKeyLine>(descriptor, eitherCtrlIsTheKey_, calls_, clock_);
}

// Groups errno values by what the user can do about them. A path such as /dev/null opens but
// rejects the key query with ENOTTY, and so is reported as not an input device; errors outside
// these groups get the system's own text.
std::string inputDeviceNotice(const std::string& path, int error) {
  const std::string start = "Cannot open key input " + path + ": ";
  switch (error) {
    case EACCES:
    case EPERM:
      return start + "permission denied; join the input group or add a udev rule (README, Hand key)";
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return start + "no such device; plug the adapter in, see tonwick --list-key-inputs";
    case ENOTTY:
    case EINVAL:
      return start + "not an input device; see tonwick --list-key-inputs";
    default:
      return start + std::strerror(error);
  }
}

std::string inputDeviceWithoutCtrlNotice(const std::string& path) {
  return "Cannot use key input " + path + ": it has no Ctrl keys; see tonwick --list-key-inputs";
}

}  // namespace tonwick
